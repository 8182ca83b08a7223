// The product editor opened by hosts: through JUCE's VST 3 hosting and through the VST 2
// dispatcher, each into a window of its own under the test's X server, while audio plays on
// another thread. Resized, scaled, closed and opened again, closed while audio runs.

#include "product/ProductHostExpectations.h"
#include "support/DesktopWindows.h"
#include "support/DesktopWindowsEnvironment.h"
#include "support/MessageLoop.h"
#include "support/AudioPlayback.h"
#include "support/hosting/Vst2Host.h"
#include "support/hosting/Vst3Host.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <pthread.h>

namespace
{
    using namespace testing_support;
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;

    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    // Every fork of this process: a fork while audio plays makes the audio thread fault on each
    // page it writes.
    std::atomic<int> forks { 0 };

    void countForks()
    {
        static const bool registered = [] { return pthread_atfork ([] { ++forks; }, nullptr, nullptr) == 0; }();
        ASSERT_TRUE (registered);
    }

    // A host's window for a VST 2 editor to open into.
    class HostWindow  : public juce::Component
    {
    public:
        HostWindow (int w, int h)
        {
            setOpaque (true);
            setSize (w, h);
            addToDesktop (0);
            setVisible (true);
        }

        ~HostWindow() override  { removeFromDesktop(); }

        void paint (juce::Graphics& g) override  { g.fillAll (juce::Colours::black); }
    };
}

TEST (ProductEditorHost, Vst3EditorOpensResizesScalesAndClosesWhileAudioPlays)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no X server";

    juce::Desktop::getInstance();
    countForks();

    Vst3Host host;
    juce::String error;
    auto instance = host.load (juce::File (VELUNOR_PRODUCT_VST3_BUNDLE), rate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;
    ASSERT_TRUE (instance->hasEditor());

    runMessagesUntil ([] { return forks > 0; }, 2s);
    const int forksBeforePlaying = forks;

    const int channels = std::max (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
    AudioPlayback playback (rate, blockSize, channels, processorPlayback (*instance));

    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE (opening);
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_GE (editor->getWidth(), 772);
        EXPECT_GE (editor->getHeight(), 429);

        {
            DesktopWindow window (*editor, editor->getWidth(), editor->getHeight());
            runMessagesFor (1500ms);

            // A loaded machine may take longer for the first frames.
            EXPECT_TRUE (runMessagesUntil ([&] { return litPixels (window.grab()) > 1000; }, 5s));

            if (opening == 0)
            {
                editor->setSize (1000, 640);
                runMessagesFor (300ms);
                EXPECT_EQ (editor->getWidth(), 1000);
                EXPECT_EQ (editor->getHeight(), 640);

                // The host's own scale for the display, as on a high-resolution screen.
                editor->setScaleFactor (1.5f);
                runMessagesFor (500ms);
                editor->setScaleFactor (1.0f);
                runMessagesFor (300ms);
            }
        }

        // The second time the editor closes while the audio keeps playing to the end.
        instance->editorBeingDeleted (editor.get());
        closeEditor (editor);
        runMessagesFor (100ms);
    }

    EXPECT_GT (playback.blocks.load(), 100);
    EXPECT_EQ (forks - forksBeforePlaying, 0);

    // The editor's size is the instance's own, not part of what the host stores.
    const auto state = getComponentState (*instance);
    const juce::String text (static_cast<const char*> (state.getData()), state.getSize());
    EXPECT_FALSE (text.contains ("width=")) << text;
}

TEST (ProductEditorHost, Vst2EditorOpensIntoTheHostsWindowAndClosesWhileAudioPlays)
{
    if (! hasDisplay())
        GTEST_SKIP() << "no X server";

    // The host's own first window-system contact is made before anything is counted.
    juce::Desktop::getInstance();
    countForks();

    Vst2Module module (VELUNOR_PRODUCT_VST2_MODULE);
    ASSERT_TRUE (module.isLoaded()) << module.getError();
    auto plugin = module.createPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (plugin->effect().flags & vst2::flagHasEditor, 0);
    plugin->prepare (rate, blockSize);

    // Whatever the plug-in starts when it loads (on its own message thread), it has started before
    // the host plays.
    runMessagesUntil ([] { return forks > 0; }, 2s);
    const int forksBeforePlaying = forks;

    const int inputs = plugin->effect().numInputs;
    const int outputs = plugin->effect().numOutputs;
    juce::AudioBuffer<float> out (outputs, blockSize);
    std::vector<float*> outputPointers (out.getArrayOfWritePointers(), out.getArrayOfWritePointers() + outputs);
    AudioPlayback playback (rate, blockSize, inputs, [&] (float* const* channels, int, int n)
    {
        plugin->processReplacing (const_cast<float**> (channels), outputPointers.data(), n);
    });

    struct Rect16 { std::int16_t top, left, bottom, right; };

    for (int opening = 0; opening < 2; ++opening)
    {
        SCOPED_TRACE (opening);
        HostWindow window (1200, 900);
        ASSERT_NE (plugin->dispatch (vst2::effEditOpen, 0, 0, window.getWindowHandle()), 0);

        Rect16* rect = nullptr;
        plugin->dispatch (vst2::effEditGetRect, 0, 0, &rect);
        ASSERT_NE (rect, nullptr);
        EXPECT_GE (rect->right - rect->left, 772);
        EXPECT_GE (rect->bottom - rect->top, 429);

        // As a host idles its editors; a loaded machine may take longer for the first frames.
        const auto start = Clock::now();
        const auto area = window.getScreenBounds().withSize (rect->right - rect->left, rect->bottom - rect->top);
        bool drawn = false;

        while (Clock::now() < start + 1500ms || (! drawn && Clock::now() < start + 6500ms))
        {
            plugin->dispatch (vst2::effEditIdle);
            runMessagesFor (20ms);
            drawn = drawn || (Clock::now() > start + 1000ms && litPixels (captureScreen (area)) > 1000);
        }

        EXPECT_TRUE (drawn);
        plugin->dispatch (vst2::effEditClose);
        runMessagesFor (100ms);
    }

    EXPECT_GT (playback.blocks.load(), 100);

    // No child process started while audio played: opening the editor the first time, or again.
    EXPECT_EQ (forks - forksBeforePlaying, 0);
}
