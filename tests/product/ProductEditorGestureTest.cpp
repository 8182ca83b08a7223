// The product editor driven as a user drives it: the mouse and the keys go through the X server
// (XTest) into the editor that a host opened in its window, with the OpenGL display drawing, the
// real processor playing audio, in both modules. Outcomes are read where the user sees them:
// the host's parameter values, the windows on the screen and their pixels.
//
// Each test program has an X server of its own, so the pointer it moves is no other test's.

#include "product/ProductHostExpectations.h"
#include "support/AudioPlayback.h"
#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"
#include "support/PrivateXServer.h"
#include "support/TempFolder.h"
#include "support/hosting/Vst2Host.h"
#include "support/hosting/Vst3Host.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

namespace
{
    using namespace testing_support;
    using namespace std::chrono_literals;

    PrivateXServer* xServer = nullptr;

    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    // Host parameter indices (the parameters' own order).
    constexpr int freqIndex[3] { 0, 27, 39 };
    constexpr int rangeIndex[3] { 8, 30, 42 };
    constexpr int shapeIndex[3] { 9, 31, 43 };
    constexpr int activeIndex[3] { 24, 34, 46 };
    constexpr int selectedBandIndex = 26;
    constexpr int equalLoudnessBypassIndex = 19;

    // X key symbols.
    constexpr unsigned long escapeKey = 0xff1b, downKey = 0xff54, returnKey = 0xff0d;

    double frequencyOf (float normalised)    { return 20.0 * std::pow (1000.0, (double) normalised); }
    double rangeOf (float normalised)        { return -18.0 + 24.0 * (double) normalised; }
    int selectedOf (float normalised)        { return (int) std::lround (normalised * 2.0f); }

    // n(k) of the editor at a scale, and its toolbar strip.
    int scaled (int k, float scale)          { return (int) ((float) k * scale + 0.5f); }
    int toolbarOf (float scale)              { return scale == 1.5f ? 43 : scale == 1.25f ? 36 : 29; }

    enum class Module { vst3, vst2 };

    //==============================================================================
    // A host with the product loaded, audio playing, and its editor open in a desktop window.
    class Host
    {
    public:
        virtual ~Host() = default;

        virtual bool openEditor() = 0;
        virtual void closeEditor() = 0;
        virtual bool isEditorOpen() const = 0;
        // The host's message thread for a while, as the host idles its editors.
        virtual void idle (std::chrono::milliseconds duration) = 0;
        virtual float get (int index) = 0;
        virtual void set (int index, float normalised) = 0;
        // The host's window holding the editor.
        virtual void* hostWindow() const = 0;
        virtual int gestureBegins() const = 0;
        virtual int gestureEnds() const = 0;
        // The host's current program (the preset the plug-in has loaded).
        virtual int program() = 0;

        juce::Rectangle<int> editorArea()
        {
            const auto size = input.windowGeometry (hostWindow());
            return { input.windowOrigin (hostWindow()), juce::Point<int> (size.getWidth(), size.getHeight()) + input.windowOrigin (hostWindow()) };
        }

        // Runs the host until the display has drawn into the window.
        bool waitUntilDrawn()
        {
            for (int i = 0; i < 300; ++i)
            {
                idle (20ms);

                if (i > 10 && litPixels (captureScreen (editorArea())) > 1000)
                    return true;
            }

            return false;
        }

        // Where a band's handle is on the screen: log frequency across the display (4 Hz to 1.2
        // times Nyquist), gain down it (+9 dB at the top edge of the display, -33 dB at the bottom).
        juce::Point<int> handlePosition (int band, float scale = 1.0f)
        {
            const auto area = editorArea();
            const int top = toolbarOf (scale);
            const double f = frequencyOf (get (freqIndex[band]));
            const double g = rangeOf (get (rangeIndex[band]));
            const double x = std::log (f / 4.0) / std::log (1.2 * rate / 2.0 / 4.0) * area.getWidth();
            const double y = top + (g - 9.0) / -42.0 * (area.getHeight() - top);
            return area.getPosition() + juce::Point<int> ((int) std::lround (x), (int) std::lround (y));
        }

        // The full-screen button of the toolbar, at the editor's width and scale.
        juce::Point<int> fullScreenButton (juce::Rectangle<int> area, float scale = 1.0f)
        {
            const int settingsX = area.getWidth() - scaled (3, scale) - 2 * scaled (24, scale) - 2 * scaled (1, scale);
            const int x = settingsX - scaled (1, scale) - scaled (24, scale) - scaled (25, scale);
            return area.getPosition() + juce::Point<int> (x + scaled (12, scale), scaled (14, scale));
        }

        // The middle of the toolbar's preset box at scale 1: after the undo and redo buttons.
        juce::Point<int> presetBox()
        {
            return editorArea().getPosition() + juce::Point<int> (3 + 24 + 1 + 24 + 14 + 180 / 2, 3 + 22 / 2);
        }

        // Runs the host until the condition holds; false when it did not within the time.
        bool runUntil (const std::function<bool()>& done, std::chrono::milliseconds timeout = 5000ms)
        {
            const auto end = std::chrono::steady_clock::now() + timeout;

            while (! done())
            {
                if (std::chrono::steady_clock::now() > end)
                    return false;

                idle (5ms);
            }

            return true;
        }

        void click (juce::Point<int> at, int button = 1)
        {
            input.moveTo (at);
            idle (30ms);
            input.press (button);
            idle (30ms);
            input.release (button);
            idle (60ms);
        }

        void doubleClick (juce::Point<int> at)
        {
            input.moveTo (at);
            idle (30ms);
            input.press();
            input.release();
            input.press();
            input.release();
            idle (150ms);
        }

        // Presses, moves in steps with the host idling between (or in one move), releases.
        void drag (juce::Point<int> from, juce::Point<int> by, int steps)
        {
            input.moveTo (from);
            idle (30ms);
            input.press();

            if (steps <= 1)
            {
                input.moveTo (from + by);
            }
            else
            {
                idle (30ms);

                for (int i = 1; i <= steps; ++i)
                {
                    input.moveTo (from + by * i / steps);
                    idle (15ms);
                }
            }

            idle (60ms);
            input.release();
            idle (100ms);
        }

        // Right-clicks quickly and waits for the menu to come up, as a user looks before
        // choosing; false when it did not come up or closed again by itself. (A press held
        // while the editor's message thread stalls for a quarter second is what the menu takes
        // for a press held to choose the item under the mouse: the release of this click
        // reaches the window system with the press.)
        // With lookFirst false the keys may follow at once, as a quick keyboard user's do.
        bool openMenu (juce::Point<int> at, bool lookFirst = true)
        {
            const int windows = input.countMappedWindows();
            const float loudness = get (equalLoudnessBypassIndex);
            int most = windows;
            input.moveTo (at);
            idle (30ms);
            input.press (3);
            input.release (3);

            if (! runUntil ([&] { most = std::max (most, input.countMappedWindows()); return most > windows && input.countMappedWindows() > windows; }))
            {
                ADD_FAILURE() << "no menu came up; most windows " << most << " of " << windows << ", first item chosen: "
                              << (get (equalLoudnessBypassIndex) != loudness);
                return false;
            }

            if (! lookFirst)
                return true;

            // A menu that closes as it opens does so at its first look at the mouse.
            idle (150ms);

            if (input.countMappedWindows() > windows)
                return true;

            ADD_FAILURE() << "the menu closed by itself";
            return false;
        }

        // Chooses the n-th item of a menu just opened at the mouse with the keys, as a user
        // can: the menu opens with its first item under the mouse, so that item is highlighted.
        void chooseMenuItem (int n)
        {
            for (int i = 1; i < n; ++i)
            {
                input.pressKey (downKey);
                idle (20ms);
            }

            input.pressKey (returnKey);
            idle (200ms);
        }

        XTestInput input;
    };

    //==============================================================================
    class Vst3GestureHost  : public Host, private juce::AudioProcessorParameter::Listener
    {
    public:
        Vst3GestureHost()
        {
            juce::String error;
            instance = host.load (juce::File (VELUNOR_PRODUCT_VST3_BUNDLE), rate, blockSize, error);

            if (instance == nullptr)
                return;

            for (auto* p : instance->getParameters())
                p->addListener (this);

            const int channels = std::max (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
            playback = std::make_unique<AudioPlayback> (rate, blockSize, channels, processorPlayback (*instance));
        }

        ~Vst3GestureHost() override
        {
            closeEditor();
            playback.reset();

            if (instance != nullptr)
                for (auto* p : instance->getParameters())
                    p->removeListener (this);
        }

        bool openEditor() override
        {
            if (instance == nullptr)
                return false;

            editor.reset (instance->createEditorIfNeeded());

            if (editor == nullptr)
                return false;

            window = std::make_unique<DesktopWindow> (*editor, editor->getWidth(), editor->getHeight());
            return true;
        }

        void closeEditor() override
        {
            if (editor == nullptr)
                return;

            window.reset();
            instance->editorBeingDeleted (editor.get());
            testing_support::closeEditor (editor);
            idle (100ms);
        }

        bool isEditorOpen() const override           { return editor != nullptr; }
        void idle (std::chrono::milliseconds d) override { runMessagesFor (d); }
        float get (int index) override              { return instance->getParameters()[index]->getValue(); }
        void set (int index, float v) override
        {
            instance->getParameters()[index]->setValueNotifyingHost (v);
        }

        void* hostWindow() const override           { return editor != nullptr ? editor->getWindowHandle() : nullptr; }
        int gestureBegins() const override          { return begins; }
        int gestureEnds() const override            { return ends; }
        int program() override                      { return instance->getCurrentProgram(); }

        juce::AudioPluginInstance* getInstance()    { return instance.get(); }

    private:
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override  { ++(starting ? begins : ends); }

        Vst3Host host;
        std::unique_ptr<juce::AudioPluginInstance> instance;
        std::unique_ptr<AudioPlayback> playback;
        std::unique_ptr<juce::AudioProcessorEditor> editor;
        std::unique_ptr<DesktopWindow> window;
        std::atomic<int> begins { 0 }, ends { 0 };
    };

    //==============================================================================
    // A VST 2 host's window; it follows the size the plug-in asks for.
    class HostWindow  : public juce::Component
    {
    public:
        HostWindow()
        {
            setOpaque (true);
            setSize (772, 554);
            addToDesktop (0);
            setVisible (true);
        }

        ~HostWindow() override  { removeFromDesktop(); }

        void paint (juce::Graphics& g) override  { g.fillAll (juce::Colours::black); }
    };

    class Vst2GestureHost  : public Host
    {
    public:
        Vst2GestureHost() : module (VELUNOR_PRODUCT_VST2_MODULE)
        {
            if (! module.isLoaded())
                return;

            plugin = module.createPlugin ([this] (int opcode, int index, std::intptr_t value, void* ptr, float)
                                              -> std::optional<std::intptr_t>
            {
                // audioMasterCanDo "sizeWindow": this host's window follows the editor's size.
                if (opcode == 37)
                    return juce::String (static_cast<const char*> (ptr)) == "sizeWindow" ? 1 : 0;

                // audioMasterSizeWindow: the host's window takes the editor's new size.
                if (opcode == 15)
                {
                    if (window != nullptr)
                        window->setSize (index, (int) value);

                    return 1;
                }

                return std::nullopt;
            });

            if (plugin == nullptr)
                return;

            plugin->prepare (rate, blockSize);
            const int inputs = plugin->effect().numInputs;
            const int outputs = plugin->effect().numOutputs;
            out.setSize (outputs, blockSize);

            for (int c = 0; c < outputs; ++c)
                outputPointers.push_back (out.getWritePointer (c));

            playback = std::make_unique<AudioPlayback> (rate, blockSize, inputs, [this] (float* const* channels, int, int n)
            {
                plugin->processReplacing (const_cast<float**> (channels), outputPointers.data(), n);
            });
        }

        ~Vst2GestureHost() override
        {
            closeEditor();
            playback.reset();
        }

        bool openEditor() override
        {
            if (plugin == nullptr)
                return false;

            window = std::make_unique<HostWindow>();

            if (plugin->dispatch (vst2::effEditOpen, 0, 0, window->getWindowHandle()) == 0)
                return false;

            struct Rect16 { std::int16_t top, left, bottom, right; };
            Rect16* rect = nullptr;
            plugin->dispatch (vst2::effEditGetRect, 0, 0, &rect);

            if (rect != nullptr)
                window->setSize (rect->right - rect->left, rect->bottom - rect->top);

            open = true;
            return true;
        }

        void closeEditor() override
        {
            if (! open)
                return;

            plugin->dispatch (vst2::effEditClose);
            open = false;
            idle (100ms);
            window.reset();
        }

        bool isEditorOpen() const override          { return open; }

        void idle (std::chrono::milliseconds d) override
        {
            const auto end = std::chrono::steady_clock::now() + d;

            do
            {
                if (open)
                    plugin->dispatch (vst2::effEditIdle);

                runMessagesFor (std::min<std::chrono::milliseconds> (d, 10ms));
            }
            while (std::chrono::steady_clock::now() < end);
        }

        float get (int index) override                      { return plugin->getParameter (index); }
        void set (int index, float v) override              { plugin->setParameter (index, v); }
        void* hostWindow() const override                   { return window != nullptr ? window->getWindowHandle() : nullptr; }
        int gestureBegins() const override                  { return count (vst2::audioMasterBeginEdit); }
        int gestureEnds() const override                    { return count (vst2::audioMasterEndEdit); }
        int program() override                              { return (int) plugin->dispatch (vst2::effGetProgram); }

    private:
        int count (int opcode) const
        {
            int n = 0;

            for (const auto& call : plugin->getHostCalls())
                n += call.opcode == opcode ? 1 : 0;

            return n;
        }

        Vst2Module module;
        std::unique_ptr<Vst2Plugin> plugin;
        juce::AudioBuffer<float> out;
        std::vector<float*> outputPointers;
        std::unique_ptr<AudioPlayback> playback;
        std::unique_ptr<HostWindow> window;
        bool open = false;
    };

    //==============================================================================
    class GestureTest  : public testing::TestWithParam<Module>
    {
    protected:
        void SetUp() override
        {
            if (xServer == nullptr || ! xServer->isRunning())
                GTEST_SKIP() << "no X server of the test's own (Xvfb)";

            if (withWindowManager)
            {
                ASSERT_TRUE (xServer->startWindowManager()) << "openbox did not start";
            }

            if (GetParam() == Module::vst3)
                host = std::make_unique<Vst3GestureHost>();
            else
                host = std::make_unique<Vst2GestureHost>();

            ASSERT_TRUE (host->input.isAvailable());
            ASSERT_TRUE (host->openEditor());
            ASSERT_TRUE (host->waitUntilDrawn());
        }

        void TearDown() override
        {
            host.reset();
        }

        std::unique_ptr<Host> host;
        bool withWindowManager = false;
    };

    // The same under a window manager, which frames the host's window and handles full screen.
    class GestureUnderWindowManagerTest  : public GestureTest
    {
    protected:
        GestureUnderWindowManagerTest()  { withWindowManager = true; }
    };

    std::string moduleName (const testing::TestParamInfo<Module>& info)
    {
        return info.param == Module::vst3 ? "Vst3" : "Vst2";
    }
}

//==============================================================================
TEST_P (GestureTest, EachBandHandleIsSelectedAndDraggedByTheMouseSlowlyAndInOneMove)
{
    for (int b : { 1, 2 })
        host->set (activeIndex[b], 1.0f);

    host->idle (300ms);
    ASSERT_EQ (selectedOf (host->get (selectedBandIndex)), 0);

    struct Case { int band; int steps; juce::Point<int> by; };

    // Each band pressed while another is selected; then each again, selected, in one fast move
    // that lands before the next frame.
    const Case cases[] {
        { 1, 12, { -48, 24 } }, { 2, 12, { 36, -30 } }, { 0, 12, { -40, 40 } },
        { 1, 1, { 30, -30 } }, { 2, 1, { -30, 30 } }, { 0, 1, { 30, -30 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "band " << c.band << ", steps " << c.steps);
        float before[3], rangeBefore[3];

        for (int b = 0; b < 3; ++b)
        {
            before[b] = host->get (freqIndex[b]);
            rangeBefore[b] = host->get (rangeIndex[b]);
        }

        host->drag (host->handlePosition (c.band), c.by, c.steps);

        EXPECT_EQ (selectedOf (host->get (selectedBandIndex)), c.band);
        EXPECT_EQ (c.by.x < 0, host->get (freqIndex[c.band]) < before[c.band]);
        EXPECT_NE (host->get (freqIndex[c.band]), before[c.band]);
        EXPECT_EQ (c.by.y > 0, host->get (rangeIndex[c.band]) < rangeBefore[c.band]);

        for (int b = 0; b < 3; ++b)
        {
            if (b == c.band)
                continue;

            EXPECT_EQ (host->get (freqIndex[b]), before[b]) << "band " << b << " moved";
            EXPECT_EQ (host->get (rangeIndex[b]), rangeBefore[b]) << "band " << b << " moved";
        }

        EXPECT_EQ (host->gestureBegins(), host->gestureEnds());
    }

    EXPECT_GT (host->gestureBegins(), 0);
}

TEST_P (GestureTest, DoubleClicksSwitchABandOffOnItsHandleAndOnWhereTheDisplayIsEmpty)
{
    host->set (activeIndex[1], 1.0f);
    host->idle (300ms);

    host->doubleClick (host->handlePosition (1));
    EXPECT_EQ (host->get (activeIndex[1]), 0.0f);

    // The band nearest to the click among the hidden ones comes on where the click was.
    const auto area = host->editorArea();
    const auto at = area.getPosition() + juce::Point<int> (area.getWidth() / 3, area.getHeight() / 3);
    host->doubleClick (at);

    const int on = host->get (activeIndex[1]) == 1.0f ? 1 : host->get (activeIndex[2]) == 1.0f ? 2 : -1;
    ASSERT_NE (on, -1);
    const double expected = 4.0 * std::pow (1.2 * rate / 2.0 / 4.0, (double) (area.getWidth() / 3) / area.getWidth());
    EXPECT_NEAR (std::log (frequencyOf (host->get (freqIndex[on]))), std::log (expected), 0.05);
    EXPECT_EQ (selectedOf (host->get (selectedBandIndex)), on);
}

TEST_P (GestureTest, RightClicksCycleAHandlesShapeAndOpenTheMenuOnTheDisplay)
{
    const float shape = host->get (shapeIndex[0]);
    host->click (host->handlePosition (0), 3);
    EXPECT_NE (host->get (shapeIndex[0]), shape);

    const auto area = host->editorArea();
    const int windows = host->input.countMappedWindows();
    const float loudness = host->get (equalLoudnessBypassIndex);

    ASSERT_TRUE (host->openMenu (area.getPosition() + juce::Point<int> (area.getWidth() / 4, area.getHeight() / 3)));

    // The menu's first item.
    host->chooseMenuItem (1);
    EXPECT_NE (host->get (equalLoudnessBypassIndex), loudness);
    EXPECT_EQ (host->input.countMappedWindows(), windows);
}

TEST_P (GestureTest, TheResizeCornerResizesTheEditorAndTheHostsWindowFollows)
{
    const auto area = host->editorArea();
    host->drag (area.getBottomRight() - juce::Point<int> (4, 4), { 120, 60 }, 12);
    host->idle (200ms);

    const auto after = host->editorArea();
    EXPECT_NEAR (after.getWidth(), area.getWidth() + 120, 4);
    EXPECT_NEAR (after.getHeight(), area.getHeight() + 60, 4);
}

TEST_P (GestureTest, ScaleChangesFromTheMenuInEveryOrderGiveTheSizeOfOpeningAtThatScale)
{
    // The menu's scale items come after "Use Equal Loudness Bypass", "Analyzer Smoothing",
    // "Fast Animations", "High Contrast", "Fullscreen", "Reset Plugin Size To Default" and
    // "Defaults".
    const auto chooseScale = [this] (float scale)
    {
        const auto area = host->editorArea();
        ASSERT_TRUE (host->openMenu (area.getPosition() + juce::Point<int> (area.getWidth() / 4, area.getHeight() / 3)));
        host->chooseMenuItem (scale == 1.0f ? 8 : scale == 1.25f ? 9 : 10);
    };

    // Every change between two of the three scales, then opening again at the last one.
    struct Size { float scale; int width, height; };
    const Size sizes[] { { 1.25f, 965, 692 }, { 1.5f, 1158, 831 }, { 1.0f, 772, 554 }, { 1.5f, 1158, 831 },
                         { 1.25f, 965, 692 }, { 1.0f, 772, 554 } };

    for (const auto& size : sizes)
    {
        SCOPED_TRACE (size.scale);
        chooseScale (size.scale);

        // The host's window follows when the host has handled the editor's request.
        host->runUntil ([&] { return host->editorArea().getWidth() == size.width && host->editorArea().getHeight() == size.height; });
        host->idle (200ms);
        const auto area = host->editorArea();
        EXPECT_EQ (area.getWidth(), size.width);
        EXPECT_EQ (area.getHeight(), size.height);

        // The editor fills the host's window: its toolbar reaches the right edge and its band
        // panel the bottom, where nothing else would draw.
        const auto shot = captureScreen (area);
        EXPECT_GT (litPixels (shot.getClippedImage ({ size.width - 120, 0, 120, toolbarOf (size.scale) })), 10);
        EXPECT_GT (litPixels (shot.getClippedImage ({ 0, size.height - 60, size.width, 60 })), 10);
    }

    for (const auto& size : { sizes[0], sizes[1] })
    {
        SCOPED_TRACE (size.scale);
        chooseScale (size.scale);
        host->runUntil ([&] { return host->editorArea().getWidth() == size.width && host->editorArea().getHeight() == size.height; });
        host->idle (300ms);
        const auto changed = captureScreen (host->editorArea());

        host->closeEditor();
        ASSERT_TRUE (host->openEditor());
        ASSERT_TRUE (host->waitUntilDrawn());
        const auto opened = captureScreen (host->editorArea());

        ASSERT_EQ (opened.getBounds(), changed.getBounds());

        // The toolbar strip draws the same either way.
        const juce::Rectangle<int> toolbar (0, 0, changed.getWidth(), toolbarOf (size.scale));
        int differing = 0;

        for (int y = toolbar.getY(); y < toolbar.getBottom(); ++y)
            for (int x = toolbar.getX(); x < toolbar.getRight(); ++x)
                differing += changed.getPixelAt (x, y) != opened.getPixelAt (x, y) ? 1 : 0;

        EXPECT_LT (differing, toolbar.getWidth() * toolbar.getHeight() / 100);
    }

    // The scale is every instance's setting: the next test of this program opens at 100 %.
    chooseScale (1.0f);
}

TEST_P (GestureTest, KeysPressedAsTheMenuComesUpChooseTheItemTheyLeadTo)
{
    // The keys go in once the menu is up but before its first look at the mouse (a twentieth of
    // a second after it came up), which must not move the highlight back under the mouse; or at
    // once after the click, before the menu is up, when they must neither be lost nor reach the
    // preset box, which has the keys and steps through the presets on the arrows. Down eight times
    // is 125 %, seven times 100 %; one Down lost is "Defaults", a submenu, and the menu stays up.
    host->input.giveKeysTo (host->hostWindow());
    const int windows = host->input.countMappedWindows();

    struct Case { bool atOnce; int item, width, height; };

    for (const auto c : { Case { false, 9, 965, 692 }, Case { true, 8, 772, 554 }, Case { true, 9, 965, 692 } })
    {
        SCOPED_TRACE (testing::Message() << "at once " << c.atOnce << ", item " << c.item);
        const auto area = host->editorArea();
        const auto at = area.getPosition() + juce::Point<int> (area.getWidth() / 4, area.getHeight() / 3);

        if (c.atOnce)
        {
            host->input.moveTo (at);
            host->idle (30ms);
            host->input.press (3);
            host->input.release (3);

            for (int i = 1; i < c.item; ++i)
                host->input.pressKey (downKey);

            host->input.pressKey (returnKey);
        }
        else
        {
            ASSERT_TRUE (host->openMenu (at, false));
            host->chooseMenuItem (c.item);
        }

        EXPECT_TRUE (host->runUntil ([&] { return host->editorArea().getWidth() == c.width && host->editorArea().getHeight() == c.height
                                                  && host->input.countMappedWindows() == windows; }))
            << host->editorArea().toString() << ", windows " << host->input.countMappedWindows() << " of " << windows;
        EXPECT_EQ (host->program(), 0);

        if (HasFailure())
        {
            host->input.pressKey (escapeKey);
            host->idle (200ms);
            break;
        }
    }

    // The scale is every instance's setting: the next test of this program opens at 100 %.
    const auto now = host->editorArea();
    ASSERT_TRUE (host->openMenu (now.getPosition() + juce::Point<int> (now.getWidth() / 4, now.getHeight() / 3)));
    host->chooseMenuItem (8);
    EXPECT_TRUE (host->runUntil ([&] { return host->editorArea().getWidth() == 772; }));
}

TEST_P (GestureTest, KeysPressedAsThePresetBoxsMenusComeUpChooseWhatTheyLeadTo)
{
    // A quick keyboard user opens the preset box's list (which opens on the current preset) by a
    // click, or by Return once the box has the keys, and at once goes down it and takes the preset
    // there; or right-clicks the box and at once takes the preset menu's first item. The keys go
    // in while the list or the menu comes up.
    host->input.giveKeysTo (host->hostWindow());
    const int windows = host->input.countMappedWindows();
    ASSERT_EQ (host->program(), 0);

    // button 0: Return opens the list.
    const auto openThenKeys = [this] (int button, int downs)
    {
        if (button == 0)
        {
            host->input.pressKey (returnKey);
        }
        else
        {
            host->input.moveTo (host->presetBox());
            host->idle (30ms);
            host->input.press (button);
            host->input.release (button);
        }

        for (int i = 0; i < downs; ++i)
            host->input.pressKey (downKey);

        host->input.pressKey (returnKey);
    };

    struct Case { int button, downs; };

    for (const auto c : { Case { 1, 3 }, Case { 1, 1 }, Case { 0, 2 }, Case { 1, 2 }, Case { 0, 1 }, Case { 1, 3 } })
    {
        const int from = host->program();
        SCOPED_TRACE (testing::Message() << "from " << from << ", button " << c.button << ", down " << c.downs);
        openThenKeys (c.button, c.downs);

        EXPECT_TRUE (host->runUntil ([&] { return host->program() == from + c.downs && host->input.countMappedWindows() == windows; }))
            << "program " << host->program() << ", windows " << host->input.countMappedWindows() << " of " << windows;

        if (HasFailure())
        {
            host->input.pressKey (escapeKey);
            return;
        }

        host->idle (100ms);
    }

    // With the preset changed, the menu's first item is "Reset to Original State".
    const float frequency = host->get (freqIndex[0]);
    host->set (freqIndex[0], frequency > 0.5f ? 0.3f : 0.7f);
    host->idle (300ms);
    openThenKeys (3, 1);

    EXPECT_TRUE (host->runUntil ([&] { return host->get (freqIndex[0]) == frequency && host->input.countMappedWindows() == windows; }))
        << "frequency " << host->get (freqIndex[0]) << " of " << frequency << ", windows " << host->input.countMappedWindows();
}

TEST_P (GestureTest, FullScreenByButtonKeyAndMenuComesBackEveryTimeAndLeavesNoWindowBehind)
{
    const auto area = host->editorArea();
    const int windows = host->input.countMappedWindows();
    const auto screen = juce::Rectangle<int> (0, 0, 1920, 1080);

    const auto enter = [&] (int way)
    {
        if (way == 2)
        {
            EXPECT_TRUE (host->openMenu (area.getPosition() + juce::Point<int> (area.getWidth() / 4, area.getHeight() / 3)));
            host->chooseMenuItem (5);
        }
        else
        {
            host->click (host->fullScreenButton (area));
        }
    };

    const auto leave = [&] (int way)
    {
        if (way == 0)
            host->click (host->fullScreenButton (screen));
        else if (way == 1)
            host->input.pressKey (escapeKey);
        else
        {
            EXPECT_TRUE (host->openMenu ({ 480, 360 }));
            host->chooseMenuItem (5);
        }
    };

    // Fifty times in a row in one module, a dozen in the other (each full-screen frame is drawn
    // in software here, which makes a cycle cost about a second); every fifth time by the menu.
    const int cycles = GetParam() == Module::vst3 ? 50 : 12;

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        SCOPED_TRACE (cycle);
        const int way = cycle % 5 == 4 ? 2 : cycle % 2;
        enter (way);

        // The editor covers the screen: far beyond the host's window it draws (the display's
        // first frame in its new window may take a while on a loaded machine).
        EXPECT_TRUE (host->runUntil ([] { return litPixels (captureScreen ({ 1200, 500, 700, 560 })) > 100; }));

        leave (way);
        EXPECT_TRUE (host->runUntil ([&]
        {
            return host->editorArea() == area && litPixels (captureScreen ({ 1200, 500, 700, 560 })) == 0
                && host->input.countMappedWindows() == windows;
        }));

        if (HasFailure())
            break;
    }

    // The editor still answers in the host's window.
    const float selected = host->get (selectedBandIndex);
    host->set (activeIndex[1], 1.0f);
    host->idle (300ms);
    host->drag (host->handlePosition (1), { -20, 10 }, 4);
    EXPECT_NE (host->get (selectedBandIndex), selected);
}

TEST_P (GestureUnderWindowManagerTest, FullScreenByButtonAndKeyComesBackAndLeavesNoWindowBehind)
{
    const auto area = host->editorArea();
    const int windows = host->input.countMappedWindows();
    const auto topLevel = [this]
    {
        juce::StringArray areas;

        for (const auto& w : host->input.topLevelWindows())
            areas.add (w.toString());

        return areas.joinIntoString ("; ");
    };
    const auto before = topLevel();

    for (int cycle = 0; cycle < 4; ++cycle)
    {
        SCOPED_TRACE (cycle);
        host->click (host->fullScreenButton (area));
        EXPECT_TRUE (host->runUntil ([] { return litPixels (captureScreen ({ 1200, 500, 700, 560 })) > 100; }));
        const auto keysAt = [this]
        {
            auto* focus = host->input.focusWindow();
            return focus != nullptr ? host->input.windowGeometry (focus) : juce::Rectangle<int>();
        };

        // The keys go to the editor in full screen (so Escape reaches it), also when the window
        // manager shows its window only after the editor asked for them.
        EXPECT_TRUE (host->runUntil ([&] { return keysAt().getWidth() == 1920; })) << "keys at " << keysAt().toString();
        const auto focused = keysAt().toString();

        if (cycle % 2 == 0)
            host->input.pressKey (escapeKey);
        else
            host->click (host->fullScreenButton ({ 0, 0, 1920, 1080 }));

        EXPECT_TRUE (host->runUntil ([&]
        {
            return host->editorArea() == area && host->input.countMappedWindows() == windows;
        })) << host->editorArea().toString() << " " << area.toString() << " windows " << host->input.countMappedWindows() << " of " << windows
          << "; top-level windows before: " << before << "; after: " << topLevel() << "; keys went to: " << focused;

        if (HasFailure())
            break;
    }

    host->drag (host->handlePosition (0), { -20, 10 }, 4);
    EXPECT_EQ (host->gestureBegins(), host->gestureEnds());
    EXPECT_GT (host->gestureBegins(), 0);
}

TEST_P (GestureTest, TheDisplaysHelpTipStandsOnTheDisplayAndPointsAtIt)
{
    const auto area = host->editorArea();
    const auto before = host->input.topLevelWindows();

    // The toolbar's help toggle, left of the settings button.
    host->click (area.getPosition() + juce::Point<int> (area.getWidth() - 78 + 12, 14));
    const auto middle = area.getPosition() + juce::Point<int> (area.getWidth() / 2, area.getHeight() / 3);
    host->input.moveTo (middle);

    juce::Rectangle<int> tip;
    ASSERT_TRUE (host->runUntil ([&]
    {
        // Below the toolbar strip: the help button's own tooltip may be up at the top.
        for (const auto& w : host->input.topLevelWindows())
            if (! before.contains (w) && w != area && w.getY() > area.getY() + toolbarOf (1.0f))
                tip = w;

        return ! tip.isEmpty();
    })) << "no help tip came up";

    // Under the middle of the display, inside the editor, its pointer at the top towards it.
    const auto display = area.withTrimmedTop (toolbarOf (1.0f));
    EXPECT_TRUE (display.contains (tip.getPosition())) << tip.toString() << " on " << display.toString();
    EXPECT_NEAR (tip.getCentreX(), display.getCentreX(), 2);
    EXPECT_GT (tip.getY(), display.getY() + 20);
}

TEST_P (GestureTest, ClosingTheEditorDuringADragEndsTheHostsGesture)
{
    host->input.moveTo (host->handlePosition (0));
    host->idle (30ms);
    host->input.press();
    host->idle (30ms);
    host->input.moveTo (host->handlePosition (0) + juce::Point<int> (-30, 10));
    host->idle (100ms);
    EXPECT_GT (host->gestureBegins(), host->gestureEnds());

    host->closeEditor();
    host->input.release();
    host->idle (100ms);
    EXPECT_EQ (host->gestureBegins(), host->gestureEnds());
}

TEST_P (GestureTest, ClosingTheEditorInFullScreenOrWithTheMenuOpenLeavesNoWindowBehind)
{
    const int windows = host->input.countMappedWindows();
    const auto area = host->editorArea();

    host->click (host->fullScreenButton (area));
    host->idle (300ms);
    host->closeEditor();
    host->idle (300ms);
    EXPECT_LT (host->input.countMappedWindows(), windows);

    ASSERT_TRUE (host->openEditor());
    ASSERT_TRUE (host->waitUntilDrawn());
    ASSERT_TRUE (host->openMenu (area.getPosition() + juce::Point<int> (area.getWidth() / 4, area.getHeight() / 3)));
    host->closeEditor();
    host->idle (300ms);
    EXPECT_LT (host->input.countMappedWindows(), windows);
}

INSTANTIATE_TEST_SUITE_P (Modules, GestureTest, testing::Values (Module::vst3, Module::vst2), moduleName);
INSTANTIATE_TEST_SUITE_P (Modules, GestureUnderWindowManagerTest, testing::Values (Module::vst3, Module::vst2), moduleName);

//==============================================================================
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // Listing the tests needs no X server.
    std::optional<PrivateXServer> server;

    if (! testing::GTEST_FLAG (list_tests))
    {
        server.emplace();
        xServer = &*server;

        if (xServer->isRunning())
            allowWindowsWithoutWindowManager();
    }

    ScopedDataFolder dataFolder;
    int result = 0;

    {
        juce::ScopedJuceInitialiser_GUI framework;
        result = RUN_ALL_TESTS();
    }

    xServer = nullptr;
    return result;
}
