/*
 * A processor for tests built on QuorvaneAudioProcessor, with seven parameters, three factory
 * presets and stereo input, sidechain and output buses. Audio is processed in 32-sample chunks
 * that apply gain and can be slowed by a spin wait. Each parameter dispatch is logged and can
 * update gain, raise another parameter or set latency. The data hooks count where they run, and
 * restored state is noted for tests to inspect.
 */
#include "TestProcessor.h"

#include "framework/processor/BooleanParameter.h"
#include "framework/processor/DecibelParameter.h"
#include "framework/processor/DiscreteParameter.h"
#include "framework/processor/FrequencyParameter.h"
#include "framework/processor/ScopedFlushToZero.h"

#include <algorithm>
#include <chrono>

namespace processor_test
{
    // One stored value per parameter in each preset, by id. MasterBypass is absent and is created
    // NotStored below.
    std::unique_ptr<juce::XmlElement> factoryDocument()
    {
        return juce::parseXML (R"(<presets>
  <preset _Name_="Default"><Quorvane freq="1000" gain="0.0" mode="Precise" mix="50" width="1.00" meta="0.00"/></preset>
  <preset _Name_="Bright"><Quorvane freq="4000" gain="3.0" mode="Insane" mix="80" width="1.50" meta="0.00"/></preset>
  <preset _Name_="Dark"><Quorvane freq="200" gain="-6.0" mode="Eco" mix="20" width="0.50" meta="0.00"/></preset>
</presets>)");
    }

    // Builds the manager in a unique_ptr and hands its raw pointer to the processor's constructor.
    ParamManager* makeManager()
    {
        auto m = std::make_unique<ParamManager> (parameterCount);
        m->setParameter (freq, std::make_unique<FrequencyParameter> ("freq", "Frequency", 20.0, 20000.0, 1000.0, ""));
        m->setParameter (gain, std::make_unique<DecibelParameter> ("gain", "Output Gain", "dB", -18.0, 6.0, 0.0, ""));
        m->setParameter (mode, std::make_unique<DiscreteParameter> ("mode", "Quality", "", 0, 2, 1, "Eco|Precise|Insane", 0));
        m->setParameter (mix, std::make_unique<Parameter> ("mix", "Mix", "%", 0.0, 100.0, 50.0, 0, "", 0));
        m->setParameter (width, std::make_unique<Parameter> ("width", "Width", "", 0.0, 2.0, 1.0, 2, "",
                                                             ParameterFlags::Inverted | ParameterFlags::NotAutomatable));
        m->setParameter (meta, std::make_unique<Parameter> ("meta", "Meta", "", 0.0, 1.0, 0.0, 2, "", ParameterFlags::Meta));
        m->setParameter (bypass, std::make_unique<BooleanParameter> ("MasterBypass", "Master Bypass", "", false, "Off|On",
                                                                     ParameterFlags::Bypass | ParameterFlags::NotStored
                                                                       | ParameterFlags::NoUndo));
        m->initialisePresets();

        const auto document = factoryDocument();
        m->setFactoryPresets (document.get());
        return m.release();
    }

    juce::AudioProcessor::BusesProperties TestProcessor::testBuses()
    {
        return BusesProperties()
                   .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                   .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true)
                   .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
    }

    TestProcessor::TestProcessor (const std::vector<int>& hostOrder, EditorFactory editorFactory)
        : QuorvaneAudioProcessor (identity, makeManager(), {}, testBuses(), hostOrder, std::move (editorFactory))
    {
        // Reserving 65536 entries lets parameterChanged append that many calls before the vector
        // reallocates.
        calls.reserve (1 << 16);
        // -1 in a slot means a dispatch of that parameter raises nothing.
        raisesOnDispatch.fill (-1);
    }

    TestProcessor::~TestProcessor() = default;

    // Taking the EngineChange bits clears them on every parameter, so only changes made later are
    // still pending.
    void TestProcessor::forgetPendingChanges()
    {
        for (int i = 0; i < parameterCount; ++i)
            param (i).takeChangeBits (ChangeBits::EngineChange);
    }

    std::vector<int> TestProcessor::calledIndices() const
    {
        std::vector<int> indices;

        for (const auto& c : calls)
            indices.push_back (c.index);

        return indices;
    }

    void TestProcessor::processDoubleBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer&, bool bypassed)
    {
        ++blocks;
        largestBlock = std::max (largestBlock.load(), buffer.getNumSamples());
        lastBypassed = bypassed;

        // 100 samples run as chunks of 32, 32, 32 and 4, with advanceBlock called after each one
        // with its length.
        for (int start = 0; start < buffer.getNumSamples(); start += 32)
        {
            const int length = std::min (32, buffer.getNumSamples() - start);

            // captureData reads inChunk to note data served while a chunk is in progress.
            inChunk = true;

            if (! bypassed)
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    buffer.applyGain (ch, start, length, outputGain * engineGain);

            // A busy wait, not a sleep, keeps the thread occupied for the whole time.
            if (const int micros = chunkMicroseconds.load(); micros > 0)
            {
                const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds (micros);

                while (std::chrono::steady_clock::now() < until)
                {
                }
            }

            inChunk = false;
            advanceBlock (length);
        }
    }

    void TestProcessor::parameterChanged (int index)
    {
        // Logs the index, the current value and whether flush-to-zero was on during this dispatch.
        calls.push_back ({ index, param (index).getValue(), ScopedFlushToZero::isOn() });

        if (const int micros = dispatchMicroseconds.load(); micros > 0)
        {
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds (micros);

            while (std::chrono::steady_clock::now() < until)
            {
            }
        }

        // The gain applied in processDoubleBlock is outputGain times this value.
        if (index == gain)
            engineGain = param (gain).getDspValue();

        // The index is checked before it indexes the table. A slot that is not -1 marks that
        // parameter for the engine, so one dispatch leads to another.
        if (index >= 0 && index < parameterCount && raisesOnDispatch[(size_t) index] >= 0)
            param (raisesOnDispatch[(size_t) index]).setChangeBits (ChangeBits::EngineChange);

        // Latency is 64 times (mode + 1): 64, 128 or 192 samples for modes 0, 1 and 2.
        if (index == mode && modeSetsLatency)
            setLatency (64 * (param (mode).getIntValue() + 1));
    }

    bool TestProcessor::captureData (int id, DataSnapshot& snapshot) noexcept
    {
        if (inChunk)
            dataServedDuringChunk = true;

        ++dataServed;

        if (! juce::MessageManager::existsAndIsCurrentThread())
            ++dataServedOnAudioThread;

        // Stores id * 10, so id 3 gives 30, which buildData returns from snapshot[0].
        return snapshot.store (id * 10);
    }

    juce::var TestProcessor::buildData (int, const DataSnapshot& snapshot)
    {
        if (! juce::MessageManager::existsAndIsCurrentThread())
            dataBuiltOffMessageThread = true;

        return (int) snapshot[0];
    }

    void TestProcessor::setData (int, const juce::var& value)
    {
        lastControl = value;
    }

    void TestProcessor::stateRestored (const juce::XmlElement* state)
    {
        ++stateRestoredCalls;
        lastRestoredStateExisted = state != nullptr;
    }
}
