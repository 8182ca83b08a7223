#pragma once

#include "product/dsp/FftPlan.h"
#include "product/dsp/SampleBlockRing.h"
#include "product/dsp/SampleTypes.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <vector>

// One analyser spectrum as handed to the editor: with K = N/2 + 1 bins of an N-point
// transform at rate r, first the K bin frequencies k * r / N in Hz, then per bin the four
// values {re0, im0, re1, im1} (channel 0, then channel 1; a one-channel analyser repeats its
// channel). 5K doubles in all.
using SpectrumFrame = std::vector<double>;

// Spectrum analyser fed from the audio thread. The audio thread only copies blocks into a
// lock-free ring; a worker thread of its own drains the ring into a sliding window and runs
// a windowed FFT at a quarter-window hop, but only when a reader has asked for a spectrum
// since the last one. T = S_Sample analyses two channels at once, T = double one.
//
// Threads: pushBlock on the audio thread; prepare on the thread that holds the processor's
// callback lock; getSpectrum on one reader thread at a time (the editor's), never the audio
// thread; the worker. Lock order: parameterLock before spectrumLock.
template <typename T>
class FasterFFTAnalyzerProcessor
{
public:
    // Starts the worker at once; there is no spectrum until prepare.
    FasterFFTAnalyzerProcessor();
    ~FasterFFTAnalyzerProcessor();

    // Sets the transform size to the FFT size at or above sampleRate / resolutionHz. A new
    // size clears the analysis window; the serial and the ring are kept.
    void prepare (double sampleRate, double resolutionHz);

    // Audio thread: queues a copy of the block (dropped when the ring is full). Never locks,
    // wakes a thread or allocates: the worker polls the ring.
    void pushBlock (const SampleBlock<T>& block) noexcept;

    // Reader: asks for a new spectrum (waking the worker when it sleeps), and copies the newest
    // one into out when it differs from lastSerial (which then becomes its serial). Returns
    // whether out was filled.
    bool getSpectrum (SpectrumFrame& out, std::int32_t& lastSerial);

    // Blocks queued and not yet analysed.
    std::int32_t getNumPendingBlocks() const noexcept { return thread.ring.size(); }

    // How many times the worker has woken since construction.
    std::uint32_t getNumWorkerPasses() const noexcept { return thread.passes.load (std::memory_order_relaxed); }
    // Whether the worker sleeps until a reader asks (no pass happens until then).
    bool isWorkerAsleep() const noexcept { return thread.sleepingUntilAsked.load(); }

    static constexpr int hannWindow = 3;
    static constexpr int overlapFactor = 4;

    // The worker: drains the ring, then polls it in 10 ms waits while audio arrives or a
    // reader waits for a spectrum. With nothing to analyse and no reader it sleeps until a
    // reader asks, so an idle analyser costs nothing.
    class AsyncThread : public juce::Thread
    {
    public:
        explicit AsyncThread (FasterFFTAnalyzerProcessor& owner);
        ~AsyncThread() override;

        void run() override;

        SampleBlockRing<T> ring;
        std::atomic<std::uint32_t> passes { 0 };
        std::atomic<bool> sleepingUntilAsked { false };

        static constexpr int waitTimeoutMs = 10;
        // A request that no audio has answered for this many polls was left by a reader that
        // has gone (an editor closed while no audio reaches the analyser): stop polling for it.
        static constexpr int maxUnansweredPolls = 100;
        static constexpr std::int32_t maxBlocksPerPass = 128;

    private:
        FasterFFTAnalyzerProcessor& analyser;

        std::int32_t drainOnce();

        JUCE_DECLARE_NON_COPYABLE (AsyncThread)
    };

private:
    // Plan, window and sliding window of the analysis.
    struct AnalyserFft
    {
        FftPlan<T> plan;
        int windowType = hannWindow;
        int overlap = 0;
        std::int32_t size = 0;
        FftBuffer<double> window;
        FftBuffer<T> fifo;             // 2N samples; the newest N are always contiguous
        std::int32_t writeIndex = 0;
        std::int32_t nextHop = 0;      // write index at which the next frame completes
        const T* frame = nullptr;      // newest complete frame, until transformed
        FftBuffer<T> windowed;

        // Returns whether a plan exists for N afterwards. Keeps everything when nothing changed.
        bool setup (std::int32_t N, int newOverlap);

        // Appends samples up to the next hop at most; returns true when a frame completed.
        bool append (const T*& samples, int& count) noexcept;
    };

    AnalyserFft fft;
    juce::CriticalSection parameterLock;   // setup and feeding
    FftBuffer<T> fftResult;
    std::vector<double> binFrequencies;
    std::vector<double> spectrum;          // per bin {re0, im0, re1, im1}
    juce::CriticalSection spectrumLock;    // binFrequencies, spectrum and copies to readers
    std::atomic<std::uint8_t> requestFlag { 0 };
    std::atomic<std::int32_t> serial { 0 };
    AsyncThread thread;                    // last: started once everything else exists

    void feed (const SampleBlockRing<T>& ring, std::int32_t numBlocks) noexcept;
    void transformAndPublish() noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FasterFFTAnalyzerProcessor)
};
