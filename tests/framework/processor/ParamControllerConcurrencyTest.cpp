/*
 * Drives one controller from three threads at once. An audio thread pushes host automation and
 * reads engine change bits. A host thread writes and restores state and selects presets. The test
 * thread acts as the editor, with gestures, undo, redo and A/B copies. Values are checked only
 * loosely: the run has to finish, the reads have to stay finite and the history has to stay
 * bounded.
 */
#include "PresetTestSupport.h"

#include "framework/processor/ParamController.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace preset_test;

// Host automation on the audio thread, the editor's edits, undo and tooltips on the message
// thread and state saves and restores from a host thread, all at once. Built for the thread
// sanitizer too, where any unsynchronised access fails the run.
TEST (ParamControllerConcurrency, HostAutomationEditorAndStateCallsRunTogether)
{
    testing_support::ScopedDataFolder dataFolder;
    ParamController controller (makeManager().release(), settingsFileName);
    std::atomic<bool> stop { false };
    std::atomic<juce::uint32> clock { 0 };
    // fetch_add returns the old count, so each read of the clock is 7 later than the one before,
    // and merge windows open and close at varying points in the run.
    controller.setClock ([&clock] { return clock.fetch_add (7); });

    const int rounds = 2000;

    std::thread audio ([&]
    {
        int i = 0;
        double sink = 0.0;

        while (! stop)
        {
            controller.setParameterFromHost (bw, (float) (i % 100) / 100.0f);
            controller.setParameterFromHost (timing, (float) (i % 37) / 37.0f);

            // Reads a parameter's DSP value only when its engine bit was taken, as a render pass
            // would.
            for (int n = 0; n < controller.getNumParameters(); ++n)
                if (controller.takeChangeBits (n, ChangeBits::EngineChange))
                    sink += controller.getDspValue (n);

            sink += controller.getChangeFlags() + controller.isCurrentPresetModified();
            ++i;
        }

        // The sink keeps every read value in use; it has to stay finite, so no read may see a
        // non-finite value.
        EXPECT_TRUE (std::isfinite (sink));
    });

    std::thread host ([&]
    {
        for (int i = 0; ! stop; ++i)
        {
            juce::XmlElement state ("WQXVelunor");
            controller.writeStateXml (state);

            // Only every tenth round restores, so most rounds only write state while the other
            // threads keep changing it.
            if (i % 10 == 0)
                controller.restoreState (&state, "WQXVelunor");

            controller.selectPresetIfAvailable (i % 3);
            controller.takeChangeFlags();
        }
    });

    for (int i = 0; i < rounds; ++i)
    {
        // Alternates two controls, so gestures on different parameters follow each other closely
        // in time.
        const int index = i % 2 == 0 ? gain : freq;
        controller.beginParameterGesture (index);
        controller.setParameterWithUndo (index, (float) (i % 50) / 50.0f);
        controller.endParameterGesture (index);
        controller.setParameterWithUndo (shape, (float) (i % 4) / 3.0f);

        if (i % 5 == 0)
            controller.undo();

        if (i % 7 == 0)
            controller.redo();

        if (i % 11 == 0)
            controller.selectStateB();

        if (i % 13 == 0)
            controller.copyAToB();

        if (i % 17 == 0)
            controller.selectStateA();

        // The editor's tooltip refresh.
        if (controller.takeHistoryChanged())
        {
            if (controller.canUndo())
            {
                EXPECT_TRUE (controller.getUndoDescription().isNotEmpty());
            }

            controller.getRedoDescription();
        }

        controller.getCurrentPresetName();
        controller.getManager().takeCurrentPresetChanged();
    }

    // The editor loop ends first; stop then lets the other two loops finish, and both are joined
    // before the final check.
    stop = true;
    audio.join();
    host.join();

    // After 2000 editor rounds the history still holds no more than 255 steps.
    EXPECT_LE (controller.getHistory().getNumUndoSteps(), 255);
}
