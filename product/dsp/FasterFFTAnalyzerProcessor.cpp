#include "product/dsp/FasterFFTAnalyzerProcessor.h"

#include "product/dsp/FftSize.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    double channel0 (double x) noexcept { return x; }
    double channel1 (double x) noexcept { return x; }   // one channel shows as both
    double channel0 (const S_Sample& x) noexcept { return x.left; }
    double channel1 (const S_Sample& x) noexcept { return x.right; }

    // sampleRate / resolution rounded to a whole count, or 0 when it cannot be planned.
    std::int32_t fftSizeFor (double sampleRate, double resolutionHz) noexcept
    {
        const auto n = std::floor (sampleRate / resolutionHz + 0.5);

        if (! (n >= 0.0 && n <= static_cast<double> (std::numeric_limits<std::int32_t>::max())))
            return 0;

        const auto size = nextFftSize (static_cast<std::uint32_t> (n));
        return size <= static_cast<std::uint32_t> (std::numeric_limits<std::int32_t>::max())
                   ? static_cast<std::int32_t> (size) : 0;
    }
}

//==============================================================================
template <typename T>
bool FasterFFTAnalyzerProcessor<T>::AnalyserFft::setup (std::int32_t N, int newOverlap)
{
    if (N == size && newOverlap == overlap && windowType == hannWindow)
        return plan.hasPlan();

    windowType = hannWindow;
    overlap = newOverlap;
    size = N;
    frame = nullptr;
    writeIndex = 0;
    nextHop = N;

    // The hop must be a whole number of samples that divides the window.
    if (newOverlap < 1 || N < newOverlap || N % newOverlap != 0 || ! plan.create (N))
    {
        plan.release();
        fifo.release();
        window.release();
        windowed.release();
        return false;
    }

    const auto n = static_cast<std::size_t> (N);
    fifo.allocate (2 * n);
    windowed.allocate (n);
    window.allocate (n);

    // Periodic Hann, scaled by 1 / (rms * N/2) so a full-scale sine reads the same at any N.
    double sumOfSquares = 0.0;

    for (std::size_t i = 0; i < n; ++i)
    {
        window[i] = (1.0 - std::cos (2.0 * juce::MathConstants<double>::pi * static_cast<double> (i) / N)) * 0.5;
        sumOfSquares += window[i] * window[i];
    }

    const auto scale = 1.0 / (std::sqrt (sumOfSquares / N) * N * 0.5);

    for (std::size_t i = 0; i < n; ++i)
        window[i] *= scale;

    return true;
}

template <typename T>
bool FasterFFTAnalyzerProcessor<T>::AnalyserFft::append (const T*& samples, int& count) noexcept
{
    const auto take = std::min (count, nextHop - writeIndex);
    std::copy (samples, samples + take, fifo.data() + writeIndex);
    samples += take;
    count -= take;
    writeIndex += take;

    if (writeIndex != nextHop)
        return false;

    nextHop += size / overlap;

    // The last hop of the upper half: keep the newest N samples at the start.
    if (writeIndex == 2 * size)
    {
        std::copy (fifo.data() + size, fifo.data() + 2 * size, fifo.data());
        writeIndex -= size;
        nextHop -= size;
    }

    frame = fifo.data() + (writeIndex - size);
    return true;
}

//==============================================================================
template <typename T>
FasterFFTAnalyzerProcessor<T>::AsyncThread::AsyncThread (FasterFFTAnalyzerProcessor& owner)
    : juce::Thread ("FasterFFTAnalyzer"), analyser (owner)
{
}

template <typename T>
FasterFFTAnalyzerProcessor<T>::AsyncThread::~AsyncThread()
{
    stopThread (1000);
}

template <typename T>
void FasterFFTAnalyzerProcessor<T>::AsyncThread::run()
{
    const juce::ScopedNoDenormals noDenormals;
    int emptyPolls = 0;

    while (! threadShouldExit())
    {
        passes.fetch_add (1, std::memory_order_relaxed);

        // Keep going while blocks remain, so none is left waiting for the next pass.
        bool drained = false;

        while (! threadShouldExit() && drainOnce() > 0)
            drained = true;

        emptyPolls = drained ? 0 : emptyPolls + 1;

        // The audio thread never wakes this thread (that would take a lock on it): poll in
        // short waits while audio arrives or a reader waits for a spectrum; otherwise sleep
        // until a reader asks. Audio queued meanwhile waits in the ring.
        const bool readerWaiting = analyser.requestFlag.load() != 0 && emptyPolls < maxUnansweredPolls;

        if (drained || readerWaiting)
        {
            wait (waitTimeoutMs);
        }
        else
        {
            sleepingUntilAsked.store (true);
            wait (-1);
            sleepingUntilAsked.store (false);
            emptyPolls = 0;   // a reader asked: poll for its answer again
        }
    }
}

template <typename T>
std::int32_t FasterFFTAnalyzerProcessor<T>::AsyncThread::drainOnce()
{
    // At most one run up to the end of the storage, and a bounded amount per pass so that
    // prepare never waits long for the analysis lock.
    const auto numBlocks = std::min (ring.contiguousPending(), maxBlocksPerPass);

    if (numBlocks > 0)
    {
        analyser.feed (ring, numBlocks);
        ring.advance (numBlocks);
    }

    return numBlocks;
}

//==============================================================================
template <typename T>
FasterFFTAnalyzerProcessor<T>::FasterFFTAnalyzerProcessor()
    : thread (*this)
{
    thread.startThread();
}

template <typename T>
FasterFFTAnalyzerProcessor<T>::~FasterFFTAnalyzerProcessor()
{
    thread.stopThread (1000);
}

template <typename T>
void FasterFFTAnalyzerProcessor<T>::prepare (double sampleRate, double resolutionHz)
{
    const juce::ScopedLock parameterScope (parameterLock);

    const auto N = fftSizeFor (sampleRate, resolutionHz);
    const auto planned = fft.setup (N, overlapFactor);
    const auto numBins = planned ? static_cast<std::size_t> (N / 2 + 1) : std::size_t { 0 };

    const juce::ScopedLock spectrumScope (spectrumLock);

    binFrequencies.resize (numBins);

    for (std::size_t k = 0; k < numBins; ++k)
        binFrequencies[k] = static_cast<double> (k) * sampleRate / N;

    spectrum.assign (4 * numBins, 0.0);

    if (! planned)
        fftResult.release();
    else if (fftResult.size() != static_cast<std::size_t> (N))
        fftResult.allocate (static_cast<std::size_t> (N));
}

template <typename T>
void FasterFFTAnalyzerProcessor<T>::pushBlock (const SampleBlock<T>& block) noexcept
{
    thread.ring.push (block);
}

template <typename T>
bool FasterFFTAnalyzerProcessor<T>::getSpectrum (SpectrumFrame& out, std::int32_t& lastSerial)
{
    // A new request wakes the worker, and so does any request while it sleeps with an earlier
    // one still pending (one that meets it just falling asleep leaves that to the next request).
    if (requestFlag.exchange (1) == 0 || thread.sleepingUntilAsked.load())
        thread.notify();

    if (lastSerial == serial.load())
        return false;

    // The serial only moves under spectrumLock, so the copy and the serial read here match.
    const juce::ScopedLock spectrumScope (spectrumLock);

    const auto numBins = binFrequencies.size();
    out.resize (5 * numBins);
    std::copy (binFrequencies.begin(), binFrequencies.end(), out.begin());
    std::copy (spectrum.begin(), spectrum.end(), out.begin() + static_cast<std::ptrdiff_t> (numBins));
    lastSerial = serial.load();
    return true;
}

template <typename T>
void FasterFFTAnalyzerProcessor<T>::feed (const SampleBlockRing<T>& ring, std::int32_t numBlocks) noexcept
{
    const juce::ScopedLock parameterScope (parameterLock);

    if (! fft.plan.hasPlan())
        return;

    for (std::int32_t b = 0; b < numBlocks; ++b)
    {
        const auto& block = ring.peek (b);
        const T* samples = block.data;
        int count = block.count;

        while (count > 0)
        {
            if (! fft.append (samples, count))
                continue;

            std::uint8_t requested = 1;

            if (requestFlag.compare_exchange_strong (requested, 0))
                transformAndPublish();
        }
    }
}

template <typename T>
void FasterFFTAnalyzerProcessor<T>::transformAndPublish() noexcept
{
    const auto N = static_cast<std::size_t> (fft.size);

    for (std::size_t i = 0; i < N; ++i)
        fft.windowed[i] = fft.frame[i] * fft.window[i];

    fft.frame = nullptr;
    fft.plan.transform (fft.windowed.data(), fftResult.data());

    const auto* x = fftResult.data();
    const auto half = N / 2;

    const juce::ScopedLock spectrumScope (spectrumLock);

    auto* bins = spectrum.data();
    bins[0] = channel0 (x[0]);
    bins[1] = 0.0;
    bins[2] = channel1 (x[0]);
    bins[3] = 0.0;

    for (std::size_t k = 1; k < half; ++k)
    {
        auto* bin = bins + 4 * k;
        bin[0] = channel0 (x[2 * k]);
        bin[1] = channel0 (x[2 * k + 1]);
        bin[2] = channel1 (x[2 * k]);
        bin[3] = channel1 (x[2 * k + 1]);
    }

    auto* nyquist = bins + 4 * half;
    nyquist[0] = channel0 (x[1]);
    nyquist[1] = 0.0;
    nyquist[2] = channel1 (x[1]);
    nyquist[3] = 0.0;

    serial.fetch_add (1);
}

template class FasterFFTAnalyzerProcessor<double>;
template class FasterFFTAnalyzerProcessor<S_Sample>;
