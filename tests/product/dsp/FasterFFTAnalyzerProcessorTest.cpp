#include "product/dsp/FasterFFTAnalyzerProcessor.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

namespace
{
    // 1 / sqrt(3/8): the sum of the periodic Hann window scaled to 1 / (rms * N/2).
    constexpr double windowSum = 1.6329931618554523;

    template <typename T> T makeSample (double a, double b);
    template <> double makeSample<double> (double a, double) { return a; }
    template <> S_Sample makeSample<S_Sample> (double a, double b) { return { a, b }; }

    template <typename T> constexpr bool isStereo = std::is_same_v<T, S_Sample>;

    bool waitUntil (const std::function<bool()>& condition, int timeoutMs = 20000)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

        while (! condition())
        {
            if (std::chrono::steady_clock::now() > end)
                return false;

            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }

        return true;
    }

    // Test signals by absolute sample position: a ramp on channel 0, a different shape on 1.
    double signal0 (long n) { return 0.001 * static_cast<double> (n); }
    double signal1 (long n) { return std::sin (0.37 * static_cast<double> (n)) - 0.25; }

    template <typename T>
    class AnalyserFixture : public testing::Test
    {
    protected:
        std::unique_ptr<FasterFFTAnalyzerProcessor<T>> analyser = std::make_unique<FasterFFTAnalyzerProcessor<T>>();
        long position = 0;
        std::int32_t serial = 0;
        SpectrumFrame frame;

        // Queues the next count samples of the test signals in blocks of up to 32.
        void queueSignal (long count, const std::function<T (long)>& source = {})
        {
            while (count > 0)
            {
                SampleBlock<T> block;
                block.count = static_cast<int> (std::min (count, 32L));

                for (int i = 0; i < block.count; ++i, ++position)
                    block.data[i] = source ? source (position) : makeSample<T> (signal0 (position), signal1 (position));

                analyser->pushBlock (block);
                count -= block.count;
            }
        }

        // Queues samples, then waits until the worker has taken all of them. The worker polls
        // the ring only while a reader waits for a spectrum (or audio kept arriving).
        void pushSignal (long count, const std::function<T (long)>& source = {})
        {
            queueSignal (count, source);
            ASSERT_TRUE (waitUntil ([this] { return analyser->getNumPendingBlocks() == 0; }));
        }

        // Waits until the worker has made no pass for settleMs, then returns its pass count.
        // The worker's passes once it sleeps until a reader asks and stays asleep: asked of the
        // worker itself, since a busy machine can hold a polling worker back for a long while,
        // and checked over a while, since a wake-up left from an earlier request polls again.
        std::uint32_t passesOnceAsleep()
        {
            for (int i = 0; i < 100; ++i)
            {
                EXPECT_TRUE (waitUntil ([this] { return analyser->isWorkerAsleep(); }));
                const auto passes = analyser->getNumWorkerPasses();
                std::this_thread::sleep_for (std::chrono::milliseconds (200));

                if (analyser->isWorkerAsleep() && analyser->getNumWorkerPasses() == passes)
                    return passes;
            }

            ADD_FAILURE() << "the worker never stayed asleep";
            return analyser->getNumWorkerPasses();
        }

        bool poll() { return analyser->getSpectrum (frame, serial); }

        static std::size_t binsOf (const SpectrumFrame& f) { return f.size() / 5; }
        double value (std::size_t bin, int part) const { return frame[binsOf (frame) + 4 * bin + static_cast<std::size_t> (part)]; }

        // The published spectrum must be the windowed transform of the n samples ending at
        // position `end`: checked bin by bin against a direct long-double DFT.
        void expectFrameEndingAt (long end, int n)
        {
            ASSERT_EQ (frame.size(), 5u * static_cast<std::size_t> (n / 2 + 1));
            const long double pi = 3.14159265358979323846264338327950288L;

            std::vector<long double> w (static_cast<std::size_t> (n));
            long double squares = 0.0L;

            for (int i = 0; i < n; ++i)
            {
                w[static_cast<std::size_t> (i)] = (1.0L - std::cos (2.0L * pi * i / n)) / 2.0L;
                squares += w[static_cast<std::size_t> (i)] * w[static_cast<std::size_t> (i)];
            }

            const long double scale = 1.0L / (std::sqrt (squares / n) * n / 2.0L);

            for (int channel = 0; channel < 2; ++channel)
            {
                const auto source = (channel == 1 && isStereo<T>) ? signal1 : signal0;

                for (int k = 0; k <= n / 2; ++k)
                {
                    long double re = 0.0L, im = 0.0L;

                    for (int i = 0; i < n; ++i)
                    {
                        const long double x = source (end - n + i) * w[static_cast<std::size_t> (i)] * scale;
                        re += x * std::cos (2.0L * pi * k * i / n);
                        im -= x * std::sin (2.0L * pi * k * i / n);
                    }

                    if (k == 0 || k == n / 2)
                        im = 0.0L;

                    ASSERT_NEAR (value (static_cast<std::size_t> (k), 2 * channel), static_cast<double> (re), 1e-9) << "bin " << k << ", channel " << channel;
                    ASSERT_NEAR (value (static_cast<std::size_t> (k), 2 * channel + 1), static_cast<double> (im), 1e-9) << "bin " << k << ", channel " << channel;
                }
            }
        }
    };

    using SampleTypes = testing::Types<double, S_Sample>;
}

TYPED_TEST_SUITE (AnalyserFixture, SampleTypes);

// With no reader the worker sleeps through a second without a single pass: audio never wakes
// it (the audio thread signals nothing), so it waits in the ring untouched. A reader's request
// wakes it.
TYPED_TEST (AnalyserFixture, WithoutAReaderTheWorkerSleepsThroughAudio)
{
    this->analyser->prepare (48000.0, 5.0);
    const auto asleep = this->passesOnceAsleep();

    this->queueSignal (10 * 9600);
    std::this_thread::sleep_for (std::chrono::seconds (1));
    EXPECT_EQ (this->analyser->getNumWorkerPasses(), asleep);
    EXPECT_EQ (this->analyser->getNumPendingBlocks(), 10 * 9600 / 32);

    this->poll();
    EXPECT_TRUE (waitUntil ([this] { return this->analyser->getNumPendingBlocks() == 0; }));
}

// A reader that asked and went away (an editor closed while no audio reaches the analyser)
// leaves its request pending: the worker polls for it a while, then sleeps until the next one.
TYPED_TEST (AnalyserFixture, AnUnansweredRequestStopsThePollingUntilTheNextRequest)
{
    this->analyser->prepare (9600.0, 100.0);
    EXPECT_FALSE (this->poll());
    const auto asleep = this->passesOnceAsleep();
    std::this_thread::sleep_for (std::chrono::seconds (1));
    EXPECT_EQ (this->analyser->getNumWorkerPasses(), asleep);

    // The next request wakes it, and audio arriving then is analysed.
    EXPECT_FALSE (this->poll());
    this->pushSignal (96);
    ASSERT_TRUE (this->poll());
    this->expectFrameEndingAt (96, 96);
}

TYPED_TEST (AnalyserFixture, FirstSpectrumNeedsAFullWindowThenOnePerHopWhenAsked)
{
    // 9600 / 100 = 96 points, hop 24.
    const int n = 96;
    this->analyser->prepare (9600.0, 100.0);

    EXPECT_FALSE (this->poll());   // asks
    this->pushSignal (n - 1);
    EXPECT_FALSE (this->poll());
    this->pushSignal (1);
    ASSERT_TRUE (this->poll());
    EXPECT_EQ (this->serial, 1);
    this->expectFrameEndingAt (96, n);

    // The successful read asked again: the next frame is due one hop later.
    this->pushSignal (23);
    EXPECT_FALSE (this->poll());
    this->pushSignal (1);
    ASSERT_TRUE (this->poll());
    EXPECT_EQ (this->serial, 2);
    this->expectFrameEndingAt (120, n);

    // One request gives exactly one spectrum, however many hops pass.
    this->pushSignal (3 * 24);
    ASSERT_TRUE (this->poll());
    EXPECT_EQ (this->serial, 3);
    this->expectFrameEndingAt (144, n);
    EXPECT_FALSE (this->poll());

    // Many windows later (the sliding window has moved down many times): the frame is still
    // the newest one at the first hop after the request.
    this->pushSignal (500);   // position 692; the request was made at 192, so hop 216 answered it
    ASSERT_TRUE (this->poll());
    EXPECT_EQ (this->serial, 4);
    this->expectFrameEndingAt (216, n);

    this->pushSignal (4);     // 696 is a hop (96 + 25 * 24)
    ASSERT_TRUE (this->poll());
    EXPECT_EQ (this->serial, 5);
    this->expectFrameEndingAt (696, n);
}

TYPED_TEST (AnalyserFixture, ConstantOneGivesTheWindowSumAtBinZero)
{
    struct Case { double rate; int size; };

    for (const auto& c : { Case { 44100.0, 9216 }, Case { 48000.0, 9600 }, Case { 96000.0, 19200 } })
    {
        this->analyser->prepare (c.rate, 5.0);
        EXPECT_FALSE (this->poll());
        this->pushSignal (c.size, [] (long) { return makeSample<TypeParam> (1.0, 1.0); });
        ASSERT_TRUE (this->poll()) << c.rate;

        const auto bins = static_cast<std::size_t> (c.size / 2 + 1);
        ASSERT_EQ (this->frame.size(), 5 * bins);

        for (std::size_t k = 0; k < bins; ++k)
            ASSERT_DOUBLE_EQ (this->frame[k], static_cast<double> (k) * c.rate / c.size) << k;

        EXPECT_NEAR (this->value (0, 0), windowSum, 1e-9);
        EXPECT_NEAR (this->value (0, 2), windowSum, 1e-9);

        for (const auto bin : { std::size_t { 0 }, bins - 1 })
        {
            EXPECT_EQ (this->value (bin, 1), 0.0);
            EXPECT_EQ (this->value (bin, 3), 0.0);
        }

        // Periodic Hann on a constant leaks into bin 1 only (-windowSum / 2).
        EXPECT_NEAR (this->value (1, 0), -windowSum / 2, 1e-9);

        for (std::size_t k = 2; k < bins; ++k)
            ASSERT_NEAR (std::abs (this->value (k, 0)) + std::abs (this->value (k, 1)), 0.0, 1e-9) << k;
    }
}

TYPED_TEST (AnalyserFixture, SameSizeKeepsTheWindowAndANewSizeRestartsIt)
{
    this->analyser->prepare (9600.0, 100.0);   // 96 points
    EXPECT_FALSE (this->poll());
    this->pushSignal (80);

    // 9500 Hz still gives 96 points: the window and its contents stay, the published
    // spectrum is cleared and the frequencies follow the new rate.
    this->analyser->prepare (9500.0, 100.0);
    this->serial = -1;
    ASSERT_TRUE (this->poll());
    ASSERT_EQ (this->frame.size(), 5u * 49u);
    EXPECT_DOUBLE_EQ (this->frame[48], 48 * 9500.0 / 96);

    for (std::size_t i = 49; i < this->frame.size(); ++i)
        ASSERT_EQ (this->frame[i], 0.0);

    this->pushSignal (16);
    ASSERT_TRUE (this->poll());
    this->expectFrameEndingAt (96, 96);

    // 6400 / 100 = 64 points: a new window, so the next spectrum needs 64 fresh samples.
    this->analyser->prepare (6400.0, 100.0);
    this->pushSignal (63);
    EXPECT_FALSE (this->poll());
    this->pushSignal (1);
    ASSERT_TRUE (this->poll());
    this->expectFrameEndingAt (160, 64);
}

TYPED_TEST (AnalyserFixture, SizeThatCannotBePlannedGivesAnEmptySpectrum)
{
    for (const double rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity() })
    {
        this->analyser->prepare (rate, 5.0);
        EXPECT_FALSE (this->poll());
        this->pushSignal (5000);
        this->serial = -1;
        ASSERT_TRUE (this->poll()) << rate;
        EXPECT_TRUE (this->frame.empty()) << rate;
    }
}

TYPED_TEST (AnalyserFixture, WorkerFlushesDenormals)
{
    this->analyser->prepare (9600.0, 100.0);
    EXPECT_FALSE (this->poll());
    this->pushSignal (96, [] (long) { return makeSample<TypeParam> (1e-310, 1e-310); });
    ASSERT_TRUE (this->poll());

    // Without flush-to-zero the windowed sum would be about 1.6e-310.
    EXPECT_EQ (this->value (0, 0), 0.0);
    EXPECT_EQ (this->value (0, 2), 0.0);
}

TYPED_TEST (AnalyserFixture, PushBlockNeverAllocates)
{
    this->analyser->prepare (48000.0, 5.0);
    SampleBlock<TypeParam> block;
    block.count = 32;

    testing_support::ScopedAllocationCounter counter;

    // Far more than the ring holds, so some pushes find it full.
    for (int i = 0; i < 20000; ++i)
        this->analyser->pushBlock (block);

    EXPECT_EQ (counter.count(), 0u);
}

TYPED_TEST (AnalyserFixture, ReaderAudioAndPrepareRunConcurrently)
{
    this->analyser->prepare (48000.0, 5.0);

    std::atomic<bool> stop { false };
    std::atomic<int> received { 0 };
    std::atomic<bool> consistent { true };

    std::thread reader ([&]
    {
        SpectrumFrame out;
        std::int32_t last = 0;

        while (! stop.load())
        {
            const auto before = last;

            if (this->analyser->getSpectrum (out, last))
            {
                ++received;
                const auto bins = out.size() / 5;
                consistent = consistent.load() && last > before && out.size() % 5 == 0
                                 && (bins == 4801 || bins == 4609) && out[bins - 1] > 20000.0;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    std::thread audio ([&]
    {
        SampleBlock<TypeParam> block;
        block.count = 32;
        long n = 0;

        for (int b = 0; b < 20 * 9600 / 32; ++b)
        {
            for (int i = 0; i < 32; ++i, ++n)
                block.data[i] = makeSample<TypeParam> (signal0 (n % 1000), signal1 (n));

            this->analyser->pushBlock (block);

            if (b % 16 == 0)
                std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
    });

    for (int i = 0; i < 6; ++i)
    {
        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        this->analyser->prepare (i % 2 == 0 ? 44100.0 : 48000.0, 5.0);
    }

    audio.join();
    ASSERT_TRUE (waitUntil ([this] { return this->analyser->getNumPendingBlocks() == 0; }));
    stop = true;
    reader.join();

    EXPECT_TRUE (consistent.load());
    EXPECT_GT (received.load(), 0);
}

TEST (AnalyserLifetimeTest, ManyAnalysersStartPrepareAndStopOnSeveralThreads)
{
    std::vector<std::thread> threads;

    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back ([t]
        {
            for (int i = 0; i < 5; ++i)
            {
                FasterFFTAnalyzerProcessor<S_Sample> stereo;
                FasterFFTAnalyzerProcessor<double> mono;
                const double rate = (t + i) % 2 == 0 ? 44100.0 : 96000.0;
                stereo.prepare (rate, 5.0);
                mono.prepare (rate, 5.0);

                SampleBlock<S_Sample> block;
                block.count = 32;

                // Destroyed with blocks still queued.
                for (int b = 0; b < 200; ++b)
                    stereo.pushBlock (block);
            }
        });
    }

    for (auto& thread : threads)
        thread.join();

    SUCCEED();
}
