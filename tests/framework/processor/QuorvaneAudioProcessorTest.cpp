/*
 * Unit tests of the processor base through a test subclass that records each engine dispatch. They
 * cover how pending parameter changes are spread over 32-sample chunks, and how editor edits, host
 * automation, bypass and programs reach the engine and the host. They also cover how host
 * parameters describe and convert values, and how latency, block slicing, missing channels, thrown
 * errors and the editor factory are handled. The fixture gives each test a fresh processor and a
 * temporary data folder, and most tests call prepare first so that the rotation and the call
 * record start empty.
 */
#include "ProcessorTestSupport.h"
#include "StandInEditor.h"

#include "framework/processor/ScopedFlushToZero.h"

#include "support/AllocationCounter.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

using namespace processor_test;

namespace
{
    class ProcessorTest : public ::testing::Test
    {
    protected:
        // The processor's own parameter at an index, not the host-facing adapter.
        Parameter& p (int index)        { return processor->param (index); }

        // Marks parameters as changed for the engine only.
        void markPending (std::initializer_list<int> indices)
        {
            // Only the engine bit is set, so nothing is reported to the host and only an engine
            // dispatch clears it.
            for (int i : indices)
                p (i).setChangeBits (ChangeBits::EngineChange);
        }

        // Declared before the processor, so the folder exists when the processor is built and is
        // destroyed only after it.
        testing_support::ScopedDataFolder dataFolder;
        std::unique_ptr<TestProcessor> processor = std::make_unique<TestProcessor>();
    };

    // The largest int, which the continuous host parameters report as their number of steps.
    constexpr int continuousSteps = 2147483647;
}

//==============================================================================
TEST_F (ProcessorTest, ChunksLookAtOneParameterEachInRotation)
{
    prepare (*processor);

    // After prepare the count is zero; each chunk adds 32 and then looks at (count / 32) mod 7, so
    // four chunks look at 1, 2, 3 and 4.
    markPending ({ 1, 2, 3, 4 });
    runChunks (*processor, 4);
    EXPECT_EQ (processor->calledIndices(), (std::vector<int> { 1, 2, 3, 4 }));

    // A pending parameter waits until the rotation reaches it; the others are skipped.
    processor->clearCalls();
    markPending ({ 2 });
    runChunks (*processor, 4);   // looks at 5, 6, 0, 1
    EXPECT_TRUE (processor->calls.empty());
    // The fifth chunk brings the count to 9 × 32, and 9 mod 7 is 2.
    runChunks (*processor, 1);
    EXPECT_EQ (processor->calledIndices(), std::vector<int> { 2 });

    // The urgent parameter reaches the engine after the very next chunk.
    processor->clearCalls();
    // The rotation looks at 10 mod 7 = 3 here, yet meta is dispatched at once.
    markPending ({ meta });
    runChunks (*processor, 1);
    EXPECT_EQ (processor->calledIndices(), std::vector<int> { meta });
}

TEST_F (ProcessorTest, SampleCounterWrapsAboveOneBillionAndRotationRestartsAtZero)
{
    prepare (*processor);
    markPending ({ 0 });

    processor->advanceBlock (1000000000 - 10);   // looks at (999999990 / 32) mod 7 = 4
    EXPECT_TRUE (processor->calls.empty());

    processor->advanceBlock (32);                // 1000000022 wraps to 0
    EXPECT_EQ (processor->calledIndices(), std::vector<int> { 0 });

    markPending ({ 1 });
    // The count is now 32, so this block looks at 1.
    processor->advanceBlock (32);
    EXPECT_EQ (processor->calledIndices(), (std::vector<int> { 0, 1 }));

    // prepareToPlay starts the count again.
    prepare (*processor);
    markPending ({ 3 });
    // From zero again, 96 samples give 96 / 32 = 3, the pending parameter.
    processor->advanceBlock (96);
    EXPECT_EQ (processor->calledIndices(), std::vector<int> { 3 });
}

TEST_F (ProcessorTest, EngineUpdateDispatchesAtMostBlockSizeOver32WhileTheTransportRuns)
{
    const struct
    {
        int blockSize;
        bool running;
        std::vector<int> expected;
    } cases[] {
        { 64, true, { 0, 1 } },
        { 100, true, { 0, 1, 2 } },
        { 16, true, { 0, 1, 2, 3, 4 } },       // a cap of 0 means no cap
        { 64, false, { 0, 1, 2, 3, 4 } },      // stopped: everything pending
        { 1024, true, { 0, 1, 2, 3, 4 } },
    };

    for (const auto& c : cases)
    {
        prepare (*processor, c.blockSize);

        // With the transport stopped no cap applies, so every pending parameter is dispatched.
        if (! c.running)
            processor->releaseResources();

        // Marked out of order, yet dispatched from index 0 upward. The cap is blockSize / 32 in
        // integer division: 64 gives 2, 100 gives 3, 16 gives 0 (no cap), and 1024 gives 32, more
        // than the five pending.
        markPending ({ 4, 2, 0, 3, 1 });
        {
            // Called under the callback lock, as the audio thread holds it while processing.
            const juce::ScopedLock sl (processor->getCallbackLock());
            processor->updateParameters();
        }

        EXPECT_EQ (processor->calledIndices(), c.expected) << c.blockSize << " " << c.running;
        // Checked in every case, capped ones included.
        EXPECT_EQ (processor->getParamController().getChangeFlags(), 0);
    }
}

TEST_F (ProcessorTest, EngineUpdateRunsThreePassesForChangesRaisedByDispatch)
{
    prepare (*processor);
    processor->releaseResources();   // no cap

    // Each dispatch marks the parameter below it changed, behind the pass.
    processor->raisesOnDispatch = { -1, 0, 1, 2, 3, -1, -1 };
    // Pass one dispatches 4, which marks 3; pass two dispatches 3, which marks 2; pass three
    // dispatches 2, which marks 1, and no fourth pass follows.
    markPending ({ 4 });
    {
        const juce::ScopedLock sl (processor->getCallbackLock());
        processor->updateParameters();
    }

    EXPECT_EQ (processor->calledIndices(), (std::vector<int> { 4, 3, 2 }));
    EXPECT_TRUE (p (1).testChangeBits (ChangeBits::EngineChange));

    // updateAllParameters makes one pass without a cap.
    processor->raisesOnDispatch.fill (-1);
    processor->clearCalls();
    // Parameter 1 still carries the change left by the third pass above, so the single pass
    // dispatches it along with the three marked here.
    markPending ({ 0, 5, 3 });
    processor->updateAllParameters();
    EXPECT_EQ (processor->calledIndices(), (std::vector<int> { 5, 0, 1, 3 }));
}

TEST_F (ProcessorTest, EngineUpdatesRunWithFlushToZeroAndLeaveTheThreadAsItWas)
{
    prepare (*processor);

   #if VELUNOR_HAS_MXCSR
    // Clears flush-to-zero on this thread, so the test sees both that updates switch it on and
    // that they restore the register afterwards.
    const auto before = _mm_getcsr();
    _mm_setcsr (before & ~ScopedFlushToZero::flushToZeroBit);

    markPending ({ 1, meta });
    processor->tryUpdateParameters();
    processor->setParameterFromEditor (gain, 0.25f);

    const bool offAfterwards = ! ScopedFlushToZero::isOn();
    _mm_setcsr (before);

    ASSERT_EQ (processor->calls.size(), 3u);

    // Two dispatches come from the marked parameters and one from the gain edit, and each must run
    // with flush-to-zero on.
    for (const auto& c : processor->calls)
        EXPECT_TRUE (c.flushToZero) << c.index;

    EXPECT_TRUE (offAfterwards);
   #else
    GTEST_SKIP() << "no MXCSR on this processor";
   #endif
}

//==============================================================================
TEST_F (ProcessorTest, EditorEditReachesEngineAndHostOnceAndIsUndoable)
{
    prepare (*processor);
    HostListener host;
    processor->addListener (&host);
    processor->flushHostNotifications();   // what construction left for the host
    // Clearing after the flush drops what the flush itself reported, so the edit's notification is
    // the only one counted.
    host.changes.clear();

    // The listener must record the gesture's begin and end around the edit.
    processor->beginHostChangeGesture (gain);
    processor->setParameterFromEditor (gain, 0.25f);
    processor->endHostChangeGesture (gain);

    ASSERT_EQ (processor->calls.size(), 1u);
    EXPECT_EQ (processor->calls[0].index, gain);
    EXPECT_DOUBLE_EQ (processor->calls[0].value, -12.0);   // a quarter of -18 .. 6 dB
    EXPECT_EQ (host.changes, (std::vector<std::pair<int, float>> { { gain, 0.25f } }));
    EXPECT_EQ (host.gestures, (std::vector<std::pair<int, bool>> { { gain, true }, { gain, false } }));
    // The host bit is already clear because the edit told the host directly instead of leaving it
    // for the flush.
    EXPECT_FALSE (p (gain).testChangeBits (ChangeBits::HostChange));
    EXPECT_TRUE (processor->getParamController().canUndo());

    // Already told: a flush after the edit reports nothing again.
    processor->flushHostNotifications();
    EXPECT_EQ (host.changes.size(), 1u);

    // A batch change (a preset) is told by the flush, every changed parameter once.
    host.changes.clear();
    processor->getParamController().selectPreset (1);
    processor->flushHostNotifications();
    processor->tryUpdateParameters();

    std::vector<int> told;

    for (const auto& [index, value] : host.changes)
    {
        told.push_back (index);
        EXPECT_FLOAT_EQ (value, p (index).getNormalisedValue()) << index;
    }

    // Every parameter the preset changed is told exactly once, in this order.
    EXPECT_EQ (told, (std::vector<int> { freq, gain, mode, mix, width, meta, bypass }));
    EXPECT_GE (host.processorChanges, 1);
    processor->removeListener (&host);
}

TEST_F (ProcessorTest, HostOrderMapsHostSlotsToParameters)
{
    processor.reset();
    // Host slot k holds the parameter listed k-th here, so bypass takes slot 0 and freq slot 6.
    processor = std::make_unique<TestProcessor> (std::vector<int> { bypass, meta, width, mix, mode, gain, freq });
    prepare (*processor);
    HostListener host;
    processor->addListener (&host);

    const auto& hostParameters = processor->getParameters();
    ASSERT_EQ (hostParameters.size(), parameterCount);
    EXPECT_EQ (hostParameters[0]->getName (100), "Master Bypass");
    EXPECT_EQ (hostParameters[6]->getName (100), "Frequency");
    EXPECT_EQ (processor->getBypassParameter(), hostParameters[0]);

    processor->setParameterFromEditor (gain, 0.5f);
    // The listener receives gain's host slot, 5, not its parameter index.
    EXPECT_EQ (host.changes, (std::vector<std::pair<int, float>> { { 5, 0.5f } }));

    processor->beginHostChangeGesture (freq);
    processor->endHostChangeGesture (freq);
    EXPECT_EQ (host.gestures, (std::vector<std::pair<int, bool>> { { 6, true }, { 6, false } }));
    processor->removeListener (&host);
}

TEST_F (ProcessorTest, HostAutomationSetsTheValueWithoutUndoOrEcho)
{
    prepare (*processor);
    processor->flushHostNotifications();   // what construction left for the host
    HostListener host;
    processor->addListener (&host);

    processor->getHostParameter (gain)->setValue (0.5f);

    EXPECT_FLOAT_EQ (p (gain).getNormalisedValue(), 0.5f);
    EXPECT_EQ (processor->calledIndices(), std::vector<int> { gain });   // the lock was free
    // Automation adds no undo step and is not echoed back, neither at once nor by the next flush.
    EXPECT_FALSE (processor->getParamController().canUndo());
    EXPECT_TRUE (host.changes.empty());

    processor->flushHostNotifications();
    EXPECT_TRUE (host.changes.empty());

    // A value that is not a number changes nothing.
    processor->getHostParameter (gain)->setValue (std::nanf (""));
    // A NaN is ignored, so the value set before, 0.5, remains.
    EXPECT_FLOAT_EQ (p (gain).getNormalisedValue(), 0.5f);
    processor->removeListener (&host);
}

TEST_F (ProcessorTest, BypassIsOnWhileTheHostOrTheBypassParameterSetsIt)
{
    prepare (*processor);
    auto* adapter = processor->getBypassParameter();
    ASSERT_NE (adapter, nullptr);
    // The bypass adapter is the same object as the host parameter at the bypass index.
    EXPECT_EQ (adapter, processor->getHostParameter (bypass));

    const struct
    {
        // The adapter reads on when either switch is on, while isHostBypassed follows the host's
        // switch alone.
        bool host, parameter, expected;
    } cases[] {
        { false, false, false },
        { true, false, true },
        { false, true, true },
        { true, true, true },
    };

    juce::AudioBuffer<float> floats (4, 64);
    juce::AudioBuffer<double> doubles (4, 64);
    juce::MidiBuffer midi;

    for (const auto& c : cases)
    {
        adapter->setValue (c.host ? 1.0f : 0.0f);
        // Set on the parameter directly with every change bit, not through the adapter.
        p (bypass).setNormalisedValue (c.parameter ? 1.0f : 0.0f, true, ChangeBits::AllChanges);

        EXPECT_EQ (processor->isHostBypassed(), c.host);
        EXPECT_EQ (adapter->getValue(), c.expected ? 1.0f : 0.0f) << c.host << c.parameter;
        // The host's switch does not move the parameter.
        EXPECT_EQ (p (bypass).getBoolValue(), c.parameter);

        // Both precisions pass the same combined bypass to the engine.
        processor->processBlock (floats, midi);
        EXPECT_EQ (processor->lastBypassed.load(), c.expected) << "float " << c.host << c.parameter;
        processor->processBlock (doubles, midi);
        EXPECT_EQ (processor->lastBypassed.load(), c.expected) << "double " << c.host << c.parameter;
    }

    adapter->setValue (0.0f);
    p (bypass).setNormalisedValue (0.0f, true, ChangeBits::AllChanges);
    // processBlockBypassed processes bypassed even with both switches off.
    processor->processBlockBypassed (floats, midi);
    EXPECT_TRUE (processor->lastBypassed.load());
    processor->processBlockBypassed (doubles, midi);
    EXPECT_TRUE (processor->lastBypassed.load());
}

//==============================================================================
TEST_F (ProcessorTest, HostParametersDescribeTheirParameters)
{
    const struct
    {
        int index;
        const char* name;
        const char* label;
        int steps;
        bool discrete, boolean, automatable, meta, inverted;
        std::vector<juce::String> allValues;
        // Normalised default: gain's 0.75 is 0 dB on -18 .. 6 (-18 + 0.75 × 24), and mode's 0.5 is
        // its middle step, Precise.
        float defaultValue;
    } cases[] {
        { freq, "Frequency", "Hz", continuousSteps, false, false, true, false, false, {}, 0.566323f },   // ln 50 / ln 1000
        { gain, "Output Gain", "dB", continuousSteps, false, false, true, false, false, {}, 0.75f },
        { mode, "Quality", "", 3, true, false, true, false, false, { "Eco", "Precise", "Insane" }, 0.5f },
        { mix, "Mix", "%", continuousSteps, false, false, true, false, false, {}, 0.5f },
        { width, "Width", "", continuousSteps, false, false, false, false, true, {}, 0.5f },
        { meta, "Meta", "", continuousSteps, false, false, true, true, false, {}, 0.0f },
        { bypass, "Master Bypass", "", 2, true, true, true, false, false, { "Off", "On" }, 0.0f },
    };

    ASSERT_EQ (processor->getParameters().size(), parameterCount);

    for (const auto& c : cases)
    {
        // Default construction puts each parameter at the host slot of its own index, so
        // getParameters() is indexed by parameter here.
        const auto* a = processor->getParameters()[c.index];
        SCOPED_TRACE (c.name);
        EXPECT_EQ (a->getName (4), c.name);   // never shortened
        EXPECT_EQ (a->getLabel(), c.label);
        EXPECT_EQ (a->getNumSteps(), c.steps);
        EXPECT_EQ (a->isDiscrete(), c.discrete);
        EXPECT_EQ (a->isBoolean(), c.boolean);
        EXPECT_EQ (a->isAutomatable(), c.automatable);
        EXPECT_EQ (a->isMetaParameter(), c.meta);
        EXPECT_EQ (a->isOrientationInverted(), c.inverted);
        // Only the discrete parameters list value strings; the continuous ones give an empty list.
        EXPECT_EQ (a->getAllValueStrings(), juce::StringArray (c.allValues.data(), (int) c.allValues.size()));
        EXPECT_NEAR (a->getDefaultValue(), c.defaultValue, 1e-6f);
        EXPECT_EQ (a->getCategory(), juce::AudioProcessorParameter::genericParameter);
    }
}

TEST_F (ProcessorTest, HostParametersConvertTextBothWays)
{
    const struct
    {
        int index;
        const char* text;
        float value;        // -1: does not parse
    } toValue[] {
        { freq, "1000", 0.566323f },
        { freq, "2 kHz", 2.0f / 3.0f },
        { gain, "-6", 0.5f },
        { gain, "-6,0", 0.5f },
        { gain, "12", 1.0f },          // above the range: the top
        { gain, "loud", -1.0f },
        { gain, "", -1.0f },
        { mode, "insane", 1.0f },
        { mode, "Eco", 0.0f },
        { mix, "25", 0.25f },
        { width, "0.5", 0.75f },       // inverted
        { bypass, "On", 1.0f },
    };

    // Frequency maps logarithmically over 20 Hz .. 20 kHz: 2 kHz gives ln 100 / ln 1000 = 2/3, and
    // 20 kHz gives 1. Gain accepts a comma as the decimal mark, and mode names match regardless of
    // case.
    for (const auto& c : toValue)
        EXPECT_NEAR (processor->getParameters()[c.index]->getValueForText (c.text), c.value, 1e-5f)
            << c.index << " " << c.text;

    const struct
    {
        int index;
        float value;
        const char* text;
    } toText[] {
        { freq, 0.566323f, "1000" },
        { gain, 0.5f, "-6.0" },
        { mode, 0.5f, "Precise" },
        { mix, 0.25f, "25" },
        { width, 0.75f, "0.50" },
        { bypass, 1.0f, "On" },
    };

    // The length limit of 2 is not applied: each text comes back whole.
    for (const auto& c : toText)
        EXPECT_EQ (processor->getParameters()[c.index]->getText (c.value, 2), c.text) << c.index;

    // On -18 .. 6 dB, -3 dB is (-3 + 18) / 24 = 0.625.
    p (gain).setValue (-3.0, true);
    EXPECT_EQ (processor->getParameters()[gain]->getCurrentValueAsText(), "-3.0");
    EXPECT_FLOAT_EQ (processor->getParameters()[gain]->getValue(), 0.625f);
}

TEST_F (ProcessorTest, VendorQueriesAnswerSteppedAndTextToValue)
{
    const struct
    {
        juce::int32 index;
        int parameter;
        const char* text;
        juce::pointer_sized_int result;
        const char* written;
    } cases[] {
        { 8, freq, nullptr, 0, nullptr },
        { 8, mode, nullptr, 0xBEEF, nullptr },
        { 8, bypass, nullptr, 0xBEEF, nullptr },
        { 8, 99, nullptr, 0, nullptr },
        { 27, gain, "-6", 0xBEEF, "0.500000" },
        { 27, gain, "-6,0 dB", 0xBEEF, "0.500000" },
        { 27, mode, "Insane", 0xBEEF, "1.000000" },
        { 27, freq, "20 kHz", 0xBEEF, "1.000000" },
        { 27, gain, "loud", 0xBEEF, "" },
        { 27, gain, "nan", 0xBEEF, "" },
        { 27, 99, "0.5", 0xBEEF, "" },
        { 27, -1, "0.5", 0xBEEF, "" },
        { 27, gain, "\xc1\x87", 0xBEEF, "" },
        { 9, gain, "-6", 0, "-6" },
    };

    // Query 8 answers nonzero only for the stepped parameters, mode and bypass. Query 27 parses
    // the text and writes the normalised value back with six decimals, or an empty string when the
    // text does not parse or the parameter does not exist. Query 9 returns 0 and leaves the buffer
    // as it was.
    for (const auto& c : cases)
    {
        // Zeroed so that each case starts from a terminated text.
        char buffer[256] = {};

        if (c.text != nullptr)
            std::strcpy (buffer, c.text);

        EXPECT_EQ (processor->handleVstManufacturerSpecific (c.index, c.parameter, c.text != nullptr ? buffer : nullptr, 0.0f),
                   c.result) << c.index << " " << c.parameter;

        if (c.written != nullptr)
        {
            EXPECT_STREQ (buffer, c.written) << c.index << " " << c.parameter;
        }
    }

    // No text at all, and a text that fills the whole buffer without an end: answered without
    // reading or writing outside the 256 bytes.
    EXPECT_EQ (processor->handleVstManufacturerSpecific (27, gain, nullptr, 0.0f), 0);

    auto block = std::make_unique<char[]> (256);
    std::memset (block.get(), '1', 256);
    // Read no further than the buffer, the 256 digits give a value far above the range, so the
    // result is the top.
    EXPECT_EQ (processor->handleVstManufacturerSpecific (27, gain, block.get(), 0.0f), 0xBEEF);
    EXPECT_STREQ (block.get(), "1.000000");
}

//==============================================================================
TEST_F (ProcessorTest, LatencyReachesTheHostAndMarksChangesMadeByEdits)
{
    prepare (*processor);
    HostListener host;
    processor->addListener (&host);
    processor->modeSetsLatency = true;

    // An edit whose engine update moves the latency.
    processor->setParameterFromEditor (mode, 1.0f);   // Insane: 192 samples
    EXPECT_EQ (processor->getLatencySamples(), 192);
    EXPECT_EQ (host.latencyChanges, 1);
    // Passing false only looks at the flag; passing true also lowers it, so the second true finds
    // it down.
    EXPECT_TRUE (processor->takeLatencyChanged (false));
    EXPECT_TRUE (processor->takeLatencyChanged (true));
    EXPECT_FALSE (processor->takeLatencyChanged (true));

    // The value the host already has: nothing.
    processor->setLatency (192);
    EXPECT_EQ (host.latencyChanges, 1);

    // Set outside an edit: the host learns of it, the flag stays down.
    processor->getParamController().takeChangeFlags();
    processor->setLatency (32);
    EXPECT_EQ (processor->getLatencySamples(), 32);
    EXPECT_EQ (host.latencyChanges, 2);
    EXPECT_FALSE (processor->takeLatencyChanged (true));

    // From another thread the framework's latency waits for the message thread.
    std::thread ([this] { processor->setLatency (48); }).join();
    // Still the old value: the call from the other thread only queued the change.
    EXPECT_EQ (processor->getLatencySamples(), 32);
    EXPECT_TRUE (runMessagesUntil ([this] { return processor->getLatencySamples() == 48; }));
    EXPECT_EQ (host.latencyChanges, 3);

    // Two changes before the message thread runs: the later one is what the host ends with,
    // also when it is the value the host still has.
    std::thread ([this] { processor->setLatency (96); processor->setLatency (48); }).join();
    // Both queued changes run, and the host ends at 48 even though 48 was already current before
    // the thread ran.
    runMessagesUntil ([] { return false; }, std::chrono::milliseconds (50));
    EXPECT_EQ (processor->getLatencySamples(), 48);
    processor->removeListener (&host);
}

TEST_F (ProcessorTest, ProgramsAreThePresetBank)
{
    prepare (*processor);

    EXPECT_EQ (processor->getNumPrograms(), 47);
    EXPECT_EQ (processor->getProgramName (0), "Default");
    EXPECT_EQ (processor->getProgramName (2), "Dark");
    EXPECT_EQ (processor->getProgramName (17), "USER001");
    // Indices beyond the 47 programs are named N/A.
    EXPECT_EQ (processor->getProgramName (99), "N/A");

    processor->flushHostNotifications();   // what construction left for the host
    HostListener host;
    processor->addListener (&host);

    processor->setCurrentProgram (1);
    EXPECT_EQ (processor->getCurrentProgram(), 1);
    // Bright sets the quality to its third step, Insane, which is 2.
    EXPECT_EQ (p (mode).getIntValue(), 2);
    EXPECT_TRUE (processor->getParamController().canUndo());
    EXPECT_FALSE (processor->calls.empty());   // dispatched at once: the lock was free

    // The host is told the preset's values ("Bright": 3 dB of -18 .. 6, "Insane").
    std::map<int, float> told (host.changes.begin(), host.changes.end());
    // On -18 .. 6 dB, +3 dB is (3 + 18) / 24 = 0.875, and Insane is the top of the mode range.
    EXPECT_FLOAT_EQ (told[gain], 0.875f);
    EXPECT_FLOAT_EQ (told[mode], 1.0f);
    host.changes.clear();

    // An unused user slot or an index outside the bank selects nothing, but pending changes
    // still reach the engine.
    for (int index : { 20, 47, -1 })
    {
        processor->forgetPendingChanges();
        processor->clearCalls();
        markPending ({ mix });
        // 20 is an unused user slot, 47 is one past the last program, and -1 lies below the first.
        processor->setCurrentProgram (index);
        EXPECT_EQ (processor->getCurrentProgram(), 1) << index;
        EXPECT_EQ (processor->calledIndices(), std::vector<int> { mix }) << index;
    }

    EXPECT_TRUE (host.changes.empty());
    processor->removeListener (&host);

    processor->changeProgramName (1, "Brighter");
    EXPECT_EQ (processor->getProgramName (1), "Brighter");
}

TEST_F (ProcessorTest, ProgramChangeOnTheAudioThreadIsAppliedOnTheMessageThread)
{
    prepare (*processor);

    std::thread ([this]
    {
        runChunks (*processor, 1);   // makes this the audio thread
        processor->setCurrentProgram (2);
    }).join();

    // The audio thread only handed the change over; the program stays 0 until the message loop
    // runs.
    EXPECT_EQ (processor->getCurrentProgram(), 0);
    EXPECT_TRUE (runMessagesUntil ([this] { return processor->getCurrentProgram() == 2; }));
    // Dark sets the quality to step 0, Eco.
    EXPECT_EQ (p (mode).getIntValue(), 0);
}

// A program chosen on an audio thread waits for the message thread, yet whatever the host sends
// after it (a value, a state, another program) stands, and a save in between includes it.
TEST_F (ProcessorTest, ProgramChangesFromTheAudioThreadKeepTheOrderTheHostSentThemIn)
{
    juce::MemoryBlock state300;
    // A state holding 300 Hz, saved before the cases so each of them can load it.
    processor->param (freq).setValue (300.0, true);
    processor->getStateInformation (state300);

    const auto minus12dB = 0.25f;   // of -18 .. 6
    const auto hostSets = [] (TestProcessor& t, int index, float value) { t.getHostParameter (index)->setValue (value); };

    // program, frequency and gainNormalised are what the instance must hold after the handover,
    // and frequency is also what a save made before it must contain.
    const struct Case
    {
        const char* name;
        std::function<void (TestProcessor&)> onAudioThread;     // after choosing "Bright" there
        std::function<void (TestProcessor&)> onMessageThread;   // then, before the handover
        int program;
        double frequency, gainNormalised;
    } cases[] {
        { "then a value on the audio thread", [&] (TestProcessor& t) { hostSets (t, gain, minus12dB); }, {}, 1, 4000.0, minus12dB },
        { "then a value on the message thread", {}, [&] (TestProcessor& t) { hostSets (t, gain, minus12dB); }, 1, 4000.0, minus12dB },
        { "then a state", {}, [&] (TestProcessor& t) { t.setStateInformation (state300.getData(), (int) state300.getSize()); }, 0, 300.0, 0.75f },
        { "then another program", {}, [] (TestProcessor& t) { t.setCurrentProgram (2); }, 2, 200.0, 0.5f },
        { "alone", {}, {}, 1, 4000.0, 0.875f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A separate instance for each case, so a handover left pending by one case cannot reach
        // the next.
        TestProcessor t;
        prepare (t);

        std::thread ([&]
        {
            runChunks (t, 1);   // makes this an audio thread
            t.setCurrentProgram (1);

            if (c.onAudioThread)
                c.onAudioThread (t);
        }).join();

        if (c.onMessageThread)
            c.onMessageThread (t);

        // A save before the handover holds what was chosen.
        juce::MemoryBlock saved;
        t.getStateInformation (saved);
        const auto element = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
        ASSERT_NE (element, nullptr);
        EXPECT_EQ (element->getDoubleAttribute ("freq"), c.frequency);

        // Four poll intervals give the poller time to apply any handover before the checks.
        runMessagesUntil ([] { return false; }, std::chrono::milliseconds (4 * HandoverPoller::intervalMilliseconds));
        EXPECT_EQ (t.getCurrentProgram(), c.program);
        EXPECT_EQ (t.param (freq).getValue(), c.frequency);
        EXPECT_FLOAT_EQ (t.param (gain).getNormalisedValue(), (float) c.gainNormalised);
    }
}

// Program and quality changes on the audio thread are handed over through atomics: no
// allocation at all, not even inside the framework's message queue.
TEST_F (ProcessorTest, ProgramAndLatencyChangesOnTheAudioThreadAllocateNothing)
{
    prepare (*processor, 64);
    processor->modeSetsLatency = true;
    // Starts at 0 so the later quality change shows up as a change to 192.
    processor->setLatency (0);

    std::size_t allocations = 0;

    std::thread ([&]
    {
        juce::AudioBuffer<float> buffer (4, 64);
        juce::MidiBuffer midi;
        buffer.clear();
        processor->processBlock (buffer, midi);   // makes this an audio thread

        // Counting starts after the first block, so only the program and quality changes and the
        // block after them are measured.
        testing_support::ScopedAllocationCounter counter;

        // "Dark", then the quality the host sets after it, whose latency the engine reports.
        processor->setCurrentProgram (2);
        processor->getHostParameter (mode)->setValue (1.0f);
        processor->processBlock (buffer, midi);

        allocations = counter.count();
    }).join();

    EXPECT_EQ (allocations, 0u);
    // Applied on the message thread: program 2, and Insane's latency of 192.
    EXPECT_TRUE (runMessagesUntil ([this] { return processor->getCurrentProgram() == 2 && processor->getLatencySamples() == 192; }));
    // Mode ends at 2, the quality the host set after the program, not the one Dark brings.
    EXPECT_EQ (p (mode).getIntValue(), 2);
}

//==============================================================================
TEST_F (ProcessorTest, SinglePrecisionBlocksGoThroughThePreparedBuffer)
{
    prepare (*processor, 64);
    // The test engine scales its output by outputGain, so every sample must come back as half its
    // input.
    processor->outputGain = 0.5;

    // 200 samples against 64 prepared: slices of 64, 64, 64 and 8. The host gives only the
    // two main channels (no sidechain): the others reach the engine as zeros.
    juce::AudioBuffer<float> buffer (2, 200);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 200; ++i)
            buffer.setSample (ch, i, (float) (ch + 1) * (float) i / 200.0f);

    juce::MidiBuffer midi;
    processor->blocks = 0;
    processor->processBlock (buffer, midi);

    // 200 = 64 + 64 + 64 + 8, so the engine runs four blocks, none larger than the prepared 64.
    EXPECT_EQ (processor->blocks.load(), 4);
    EXPECT_EQ (processor->largestBlock.load(), 64);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 200; ++i)
            ASSERT_FLOAT_EQ (buffer.getSample (ch, i), 0.5f * (float) (ch + 1) * (float) i / 200.0f) << ch << " " << i;

    // Before any prepare there is nothing to process with: silence.
    TestProcessor unprepared;
    unprepared.processBlock (buffer, midi);
    // Without preparation the buffer is cleared and the engine is never called.
    EXPECT_EQ (buffer.getMagnitude (0, 200), 0.0f);
    EXPECT_EQ (unprepared.blocks.load(), 0);
}

TEST_F (ProcessorTest, MissingInputChannelsReachTheEngineAsZeros)
{
    struct Recorder  : public TestProcessor
    {
        void processDoubleBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi, bool bypassed) override
        {
            channels = buffer.getNumChannels();

            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                magnitudes[(size_t) ch] = buffer.getMagnitude (ch, 0, buffer.getNumSamples());

            // Records the channel count and per-channel peaks, then hands on so the base class
            // still processes.
            TestProcessor::processDoubleBlock (buffer, midi, bypassed);
        }

        int channels = 0;
        std::array<double, 4> magnitudes {};
    };

    processor.reset();
    Recorder recorder;
    prepare (recorder, 32);

    juce::AudioBuffer<float> buffer (2, 32);
    buffer.clear();
    buffer.setSample (0, 3, 0.5f);
    buffer.setSample (1, 4, -0.25f);
    juce::MidiBuffer midi;

    // A previous block left signal in the sidechain channels of the prepared buffer.
    juce::AudioBuffer<float> full (4, 32);
    // Puts 1.0 into all four channels, sidechain included, so leftover signal would show in the
    // next block.
    for (int ch = 0; ch < 4; ++ch)
        full.setSample (ch, 0, 1.0f);
    recorder.processBlock (full, midi);

    // A two-channel block must reach the engine with four channels, the last two zeroed rather
    // than left over from the block before.
    recorder.processBlock (buffer, midi);
    EXPECT_EQ (recorder.channels, 4);
    EXPECT_DOUBLE_EQ (recorder.magnitudes[0], 0.5);
    EXPECT_DOUBLE_EQ (recorder.magnitudes[1], 0.25);
    EXPECT_DOUBLE_EQ (recorder.magnitudes[2], 0.0);
    EXPECT_DOUBLE_EQ (recorder.magnitudes[3], 0.0);
}

TEST_F (ProcessorTest, ProcessingNeverThrows)
{
    struct Throwing  : public TestProcessor
    {
        void processDoubleBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&, bool) override
        {
            // Every block throws, so processBlock has to catch the exception.
            throw std::runtime_error ("engine failure");
        }
    };

    processor.reset();
    Throwing throwing;
    prepare (throwing, 32);

    juce::AudioBuffer<float> floats (4, 32);
    juce::AudioBuffer<double> doubles (4, 32);
    floats.setSample (0, 0, 1.0f);
    doubles.setSample (0, 0, 1.0);
    juce::MidiBuffer midi;

    EXPECT_NO_THROW (throwing.processBlock (floats, midi));
    EXPECT_NO_THROW (throwing.processBlock (doubles, midi));
    // The output is silenced after the failure, so the 1.0 put into the first sample is gone.
    EXPECT_EQ (floats.getMagnitude (0, 32), 0.0f);
    EXPECT_EQ (doubles.getMagnitude (0, 32), 0.0);
}

TEST_F (ProcessorTest, ProcessingAllocatesNothingWithChangesPending)
{
    prepare (*processor, 256);

    juce::AudioBuffer<float> floats (4, 256);
    juce::AudioBuffer<double> doubles (4, 256);
    juce::AudioBuffer<float> large (4, 1000);
    juce::MidiBuffer midi;
    floats.clear();
    doubles.clear();
    large.clear();

    // Editor edits that the engine has not received yet.
    {
        // Edits made while the lock is held stay pending for the engine, as they would while audio
        // runs.
        CallbackLockHolder audioThreadBusy (*processor);
        processor->setParameterFromEditor (gain, 0.3f);
        processor->setParameterFromEditor (mix, 0.7f);
    }

    ASSERT_TRUE (p (gain).testChangeBits (ChangeBits::EngineChange));
    auto* freqAdapter = processor->getHostParameter (freq);
    auto* bypassAdapter = processor->getBypassParameter();

    std::size_t allocations = 0;
    {
        // Everything in this scope must run without allocating: automation, the three blocks and
        // the play-head query.
        testing_support::ScopedAllocationCounter counter;

        // Host automation arriving on the audio thread, then processing.
        freqAdapter->setValue (0.25f);
        bypassAdapter->setValue (1.0f);
        markPending ({ meta, width, mode });
        processor->processBlock (floats, midi);
        processor->processBlock (doubles, midi);
        // 1000 samples against 256 prepared are sliced, still without allocating.
        processor->processBlock (large, midi);
        processor->getPlayHead();
        allocations = counter.count();
    }

    EXPECT_EQ (allocations, 0u);
    // The blocks dispatched both the pending edits and the marked parameters.
    EXPECT_FALSE (p (gain).testChangeBits (ChangeBits::EngineChange));
    EXPECT_FALSE (p (mode).testChangeBits (ChangeBits::EngineChange));
}

//==============================================================================
// The framework knows no editor class: hosts see an editor only when the product gives a factory.
TEST_F (ProcessorTest, AnEditorExistsOnlyThroughTheFactoryTheProductGives)
{
    // No factory was given, so no editor is reported and createEditorIfNeeded yields null.
    EXPECT_FALSE (processor->hasEditor());
    EXPECT_EQ (std::unique_ptr<juce::AudioProcessorEditor> (processor->createEditorIfNeeded()), nullptr);

    QuorvaneAudioProcessor* madeFor = nullptr;
    // The factory receives the processor it builds for and returns a new editor, which the
    // processor hands out through createEditorIfNeeded.
    TestProcessor withEditor ({}, [&madeFor] (QuorvaneAudioProcessor& p)
    {
        madeFor = &p;
        return new StandInEditor (p);
    });

    EXPECT_TRUE (withEditor.hasEditor());
    // Having a factory is not having an editor: none exists until one is asked for.
    EXPECT_FALSE (withEditor.isEditorPresent());

    std::unique_ptr<juce::AudioProcessorEditor> editor (withEditor.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (madeFor, &withEditor);
    EXPECT_EQ (withEditor.getActiveEditor(), editor.get());
    EXPECT_TRUE (withEditor.isEditorPresent());

    // Destroying the editor is enough for the processor to report none present.
    editor.reset();
    EXPECT_FALSE (withEditor.isEditorPresent());
}

TEST_F (ProcessorTest, TheEditorCatchesTheEngineUpOnlyWhileNoAudioRuns)
{
    // Before any audio, and nothing prepared, the editor's frame dispatches what waits.
    processor->forgetPendingChanges();
    // Nothing is prepared, so no audio can be running and the editor dispatches at once.
    markPending ({ 2 });
    EXPECT_TRUE (processor->catchUpEngine());
    EXPECT_EQ (processor->calledIndices(), std::vector<int> { 2 });

    // Once prepared, audio may start any moment: the frames give it a while first.
    prepare (*processor);
    markPending ({ 2 });
    // Within the grace period after prepare, the editor leaves the change alone.
    EXPECT_FALSE (processor->catchUpEngine());
    std::this_thread::sleep_for (std::chrono::milliseconds (DataInterface::audioStartGraceMs + 50));
    EXPECT_TRUE (processor->catchUpEngine());
    EXPECT_EQ (processor->calledIndices(), std::vector<int> { 2 });

    // While audio runs it leaves the changes to the audio thread, which would otherwise wait
    // for the callback lock.
    runChunks (*processor, 1);
    processor->clearCalls();
    markPending ({ 3 });
    // A chunk has just run, so the editor leaves the pending change to the audio thread.
    EXPECT_FALSE (processor->catchUpEngine());
    EXPECT_TRUE (processor->calls.empty());

    // Once the host has stopped processing, the editor takes over again.
    std::this_thread::sleep_for (std::chrono::milliseconds (DataInterface::audioIdleMs + 50));
    EXPECT_TRUE (processor->catchUpEngine());
    EXPECT_EQ (processor->calledIndices(), std::vector<int> { 3 });
}
