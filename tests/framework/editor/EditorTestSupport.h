/*
 * Provides three helpers for editor tests: a listener that counts the begin and end gestures the
 * host sees for chosen parameters, an editor on the manual-frame base whose tick can be counted
 * and hooked and whose protected members are public, and a fixture that owns a temporary data
 * folder and the product processor. A test usually builds the fixture and calls makeEditor, which
 * passes the fixture's processor to TestEditor. The fixture's constructor sets the update-check
 * global to 0, so its editors start without the automatic check unless a test sets it again.
 */
#pragma once

#include "framework/editor/QuorvaneEditor.h"
#include "framework/processor/GlobalParamList.h"
#include "product/dsp/WqxHalcyraAudioProcessor.h"
#include "support/DesktopWindows.h"
#include "support/DesktopWindowsEnvironment.h"
#include "support/ManualFrames.h"
#include "support/MessageLoop.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace editor_test
{
    // The host's change gestures, per parameter index.
    class GestureLog : public juce::AudioProcessorParameter::Listener
    {
    public:
        // Looks up each framework index's host parameter through the controller. byHostIndex is
        // keyed by the host parameter's own index because gesture callbacks arrive with that
        // index, not the framework one.
        GestureLog (QuorvaneAudioProcessor& p, std::initializer_list<int> indices)
        {
            auto& controller = p.getParamController();

            for (const int index : indices)
            {
                auto* hostParameter = p.getHostParameter (controller.getHostIndexForParameter (index));
                hostParameter->addListener (this);
                byHostIndex[hostParameter->getParameterIndex()] = index;
                listened.push_back (hostParameter);
            }
        }

        // Removes itself from exactly the parameters it joined in the constructor. listened holds
        // raw pointers into the processor, so the log must be destroyed before the processor.
        ~GestureLog() override
        {
            for (auto* h : listened)
                h->removeListener (this);
        }

        void parameterValueChanged (int, float) override {}

        // starting picks which half of the pair is incremented. For example, one begin and one end
        // on framework index 3 leave gestures[3] at (1, 1).
        void parameterGestureChanged (int hostIndex, bool starting) override
        {
            auto& counts = gestures[byHostIndex[hostIndex]];
            ++(starting ? counts.first : counts.second);
        }

        // (begins, ends) of the parameter.
        std::pair<int, int> of (int index)      { return gestures[index]; }

    private:
        // Host parameter index → the framework index passed to the constructor.
        std::map<int, int> byHostIndex;
        // (begins, ends) per framework index. Reading an index that never had a gesture inserts
        // and returns (0, 0) through operator[].
        std::map<int, std::pair<int, int>> gestures;
        std::vector<juce::AudioProcessorParameter*> listened;
    };

    // Stands in for the product editor: a concrete editor on the base with a counting tick,
    // hooks inside the tick, and the protected parts opened for the tests.
    class TestEditor  : public testing_support::ManualFrames<QuorvaneEditor>
    {
    public:
        // Construction choices for TestEditor. With the defaults, the base size is 400 × 300, the
        // constructor ends with setScale, and the base keeps its own update check.
        struct Options
        {
            int baseWidth = 400;
            int baseHeight = 300;
            bool endWithSetScale = true;            // as a product editor's constructor ends
            juce::String updateServiceAddress;      // empty: the real service
        };

        // baseWidth and baseHeight are assigned before the optional setScale call, so that call
        // already sees the test's base size.
        TestEditor (QuorvaneAudioProcessor& p, const Options& options)
            : ManualFrames (p)
        {
            baseWidth = options.baseWidth;
            baseHeight = options.baseHeight;

            // With an address, an UpdateCheck built from the processor's name and version replaces
            // the base's update check and uses that address.
            if (options.updateServiceAddress.isNotEmpty())
                setUpdateCheck (std::make_unique<UpdateCheck> (p.getParamController(), p.getName(), p.getVersion(),
                                                               options.updateServiceAddress));

            // Passes the base's current scale back to setScale. A test sets endWithSetScale to
            // false to see the editor as it is before this step.
            if (options.endWithSetScale)
                setScale (scale);
        }

        explicit TestEditor (QuorvaneAudioProcessor& p) : TestEditor (p, Options()) {}

        // Counts the tick, runs beforeTick, and then runs the base tick only if the editor still
        // exists. beforeTick may delete the editor; the SafePointer taken before the hook then
        // reads null and the base tick is skipped.
        void frameTick() override
        {
            ++ticks;

            // The counter belongs to the test, so it keeps its count after the editor is deleted,
            // unlike ticks.
            if (tickCounter != nullptr)
                ++*tickCounter;

            const juce::Component::SafePointer<TestEditor> alive (this);

            if (beforeTick != nullptr)
                beforeTick();

            if (alive != nullptr)
                QuorvaneEditor::frameTick();
        }

        // Does not call the base version, so the controls keep whatever state the test gives them.
        // duringTick runs at the point in the tick where the base calls this.
        void updateControlStates() override
        {
            if (duringTick != nullptr)
                duringTick();
        }

        // Frames count as running exactly while the base's timer thread runs.
        bool areFramesRunning() const                   { return timerThread.isThreadRunning(); }
        int getBusyFrames() const noexcept              { return busyFrames.load(); }

        int ticks = 0;
        int* tickCounter = nullptr;                     // outlives the editor
        std::function<void()> beforeTick, duringTick;

        using QuorvaneEditor::toolbarLook;
        using QuorvaneEditor::stateALook;
        using QuorvaneEditor::stateBLook;
        using QuorvaneEditor::toolbarSymbolLook;
        using QuorvaneEditor::overlayLook;
        using QuorvaneEditor::contextMenuLook;
        using QuorvaneEditor::sliders;
        using QuorvaneEditor::sliderSettingsChanged;
        using QuorvaneEditor::tooltipWindow;
        using QuorvaneEditor::curtain;
        using QuorvaneEditor::undoButton;
        using QuorvaneEditor::redoButton;
        using QuorvaneEditor::copyAToBButton;
        using QuorvaneEditor::copyBToAButton;
        using QuorvaneEditor::helpButton;
        using QuorvaneEditor::settingsButton;
        using QuorvaneEditor::stateAButton;
        using QuorvaneEditor::stateBButton;
        using QuorvaneEditor::previousPresetButton;
        using QuorvaneEditor::nextPresetButton;
        using QuorvaneEditor::presetBox;
        using QuorvaneEditor::bannerCounter;
        using QuorvaneEditor::windowOverlay;
        using QuorvaneEditor::showScaleMenu;
        using QuorvaneEditor::helpOverlay;
    };

    // A fresh data folder and the real processor, with the automatic update check off so that
    // no test asks the real service.
    class EditorFixture
    {
    public:
        // Members are built in declaration order, so the ScopedDataFolder exists before the
        // processor is made. The body then sets the update-check global to 0.
        EditorFixture()
        {
            setGlobal (GlobalParamList::checkForUpdate, 0.0);
        }

        void setGlobal (int setting, double value)
        {
            processor->getGlobalParams().getParameterOrInvalid (setting).setValue (value, true);
        }

        void store (const juce::String& section, const juce::String& key, const juce::String& value)
        {
            processor->getParamController().setConfigValue (section, key, value);
        }

        // The stored text; "<absent>" when the file has none.
        juce::String stored (const juce::String& section, const juce::String& key)
        {
            // Seeded with the marker because getConfigValue changes value only when it finds the
            // key. An absent key can then be told apart from a stored empty string.
            juce::String value ("<absent>");
            processor->getParamController().getConfigValue (section, key, value);
            return value;
        }

        // The fixture keeps ownership of the processor, and the caller owns the returned editor.
        // Default options give the 400 × 300 editor that ends with setScale.
        std::unique_ptr<TestEditor> makeEditor (const TestEditor::Options& options = {})
        {
            return std::make_unique<TestEditor> (*processor, options);
        }

        testing_support::ScopedDataFolder dataFolder;
        // Declared after dataFolder, so it is made after the temporary folder and destroyed before
        // it.
        std::unique_ptr<WqxHalcyraAudioProcessor> processor = std::make_unique<WqxHalcyraAudioProcessor>();
    };
}
