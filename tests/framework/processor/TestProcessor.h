#pragma once

#include "framework/processor/QuorvaneAudioProcessor.h"

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

// A small product on the processor base for its tests: a few parameters of different kinds,
// one urgent (meta) parameter, the bypass switch, and an engine that records what reaches it.
// Processing applies the gain in chunks of 32 samples, as the product does, and passes the
// input through unchanged while bypassed.
namespace processor_test
{
    enum Index
    {
        freq = 0,       // Frequency, 20 .. 20000 Hz, default 1000
        gain,           // dB, -18 .. 6, default 0
        mode,           // "Eco|Precise|Insane", default Precise
        mix,            // plain, 0 .. 100 %, default 50
        width,          // plain, 0 .. 2, precision 2, default 1, inverted, not automatable
        meta,           // plain, 0 .. 1, urgent (meta)
        bypass,         // switch, the host's bypass, not stored, no undo
        parameterCount
    };

    // The product's own names, which the framework's tests pin.
    inline constexpr ProductIdentity identity { "WQX Velunor", "1.1.4", "WQXVelunor", "WQX Velunor.conf" };

    // Factory presets as the product stores them: names on the preset, values on a child.
    std::unique_ptr<juce::XmlElement> factoryDocument();
    ParamManager* makeManager();

    class TestProcessor  : public QuorvaneAudioProcessor
    {
    public:
        explicit TestProcessor (const std::vector<int>& hostOrder = {}, EditorFactory editorFactory = {});
        ~TestProcessor() override;

        void processDoubleBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi, bool bypassed) override;
        void parameterChanged (int index) override;
        bool captureData (int id, DataSnapshot& snapshot) noexcept override;
        juce::var buildData (int id, const DataSnapshot& snapshot) override;
        void setData (int id, const juce::var& value) override;
        void stateRestored (const juce::XmlElement* state) override;

        using QuorvaneAudioProcessor::updateParameters;

        Parameter& param (int index)    { return getParamController().getManager().getParameterOrInvalid (index); }

        // Clears every pending engine change without recording it.
        void forgetPendingChanges();

        // What reached the engine, in order (preallocated: recording never allocates).
        struct Call
        {
            int index;
            double value;
            bool flushToZero;
        };

        std::vector<Call> calls;
        std::vector<int> calledIndices() const;
        void clearCalls()                               { calls.clear(); }

        // When parameter k reaches the engine, the parameter raisesOnDispatch[k] is marked
        // changed again (as a dependent setting would be); -1 for none.
        std::array<int, parameterCount> raisesOnDispatch;

        // When set, a change of "mode" sets the latency to 64 × (mode + 1).
        bool modeSetsLatency = false;

        // Processing record.
        std::atomic<bool> inChunk { false };
        std::atomic<bool> dataServedDuringChunk { false };
        std::atomic<int> blocks { 0 };
        std::atomic<int> largestBlock { 0 };
        std::atomic<bool> lastBypassed { false };
        std::atomic<int> dataServed { 0 };
        std::atomic<int> dataServedOnAudioThread { 0 };
        std::atomic<bool> dataBuiltOffMessageThread { false };

        // Time each chunk takes (busy, as real processing is), so the lock stays taken.
        std::atomic<int> chunkMicroseconds { 0 };
        // Time each dispatch to the engine takes (busy, as retuning filters is).
        std::atomic<int> dispatchMicroseconds { 0 };
        int stateRestoredCalls = 0;
        bool lastRestoredStateExisted = false;
        double outputGain = 1.0;
        double engineGain = 1.0;   // the "gain" parameter as the engine last received it
        juce::var lastControl;

    private:
        // "Input" and "Sidechain" (stereo) and "Output", as the product has.
        static BusesProperties testBuses();
    };
}
