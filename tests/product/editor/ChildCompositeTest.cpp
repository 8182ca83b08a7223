// The display's frame composites the controls lying on it only where they lie; what the window
// shows must be the same as with the composite over the whole view, at every scale, with
// controls hovered and pressed, and after a control is swapped for another between frames.

#include "ProductEditorSupport.h"
#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"
#include "support/PixelProbe.h"
#include "support/PrivateXServer.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>

using namespace product_editor_test;

namespace
{
    namespace P = ProductParameter;

    // Pixels differing by more than 2/255 in a channel.
    testing_support::ImageDifference compareShown (const juce::Image& a, const juce::Image& b)
    {
        return testing_support::compareColours (a, b, 2);
    }

    struct ScopedDesktopScale
    {
        explicit ScopedDesktopScale (float s)   { juce::Desktop::getInstance().setGlobalScaleFactor (s); }
        ~ScopedDesktopScale()                   { juce::Desktop::getInstance().setGlobalScaleFactor (1.0f); }
    };

    class ChildCompositeTest  : public testing::Test, public ProductEditorFixture
    {
    protected:
        // What the window shows once a frame asked for now has been drawn and nothing has
        // followed it for a while, with the composite limited to the controls or over the
        // whole view.
        juce::Image shownFrame (bool compositeEverywhere)
        {
            auto& plot = editor->getDisplay().getPlot();
            plot.setCompositeEverywhere (compositeEverywhere);
            const int before = frames;
            plot.openGLContext.triggerRepaint();

            if (! testing_support::runMessagesUntil ([&] { return frames > before; }, std::chrono::seconds (10)))
                return {};

            for (;;)
            {
                const int seen = frames;

                if (! testing_support::runMessagesUntil ([&] { return frames > seen; }, std::chrono::milliseconds (150)))
                    break;
            }

            // The window in the screen's pixels, which the desktop scale makes larger.
            const auto area = juce::Desktop::getInstance().getDisplays().logicalToPhysical (editor->getScreenBounds());
            return testing_support::captureScreen (area);
        }

        // Frames with the composite limited, over the whole view, and limited again: the first
        // and the last equal show a scene that stood still (on a loaded machine, late curves
        // or fades may still move it; then it is tried again).
        void expectSameAsWholeViewComposite (const juce::String& what)
        {
            testing_support::ImageDifference moving;

            for (int attempt = 0; attempt < 8; ++attempt)
            {
                const auto limited = shownFrame (false);
                const auto whole = shownFrame (true);
                const auto limitedAgain = shownFrame (false);
                ASSERT_TRUE (limited.isValid() && whole.isValid() && limitedAgain.isValid()) << what;
                ASSERT_EQ (limited.getBounds(), whole.getBounds()) << what;

                moving = compareShown (limited, limitedAgain);

                if (moving.pixels > 0)
                    continue;

                EXPECT_GT (testing_support::litPixels (limited), 0) << what;
                const auto d = compareShown (limited, whole);
                EXPECT_EQ (d.pixels, 0) << what << ": first at " << d.first.x << ", " << d.first.y
                                        << ", largest difference " << d.largest;
                return;
            }

            ADD_FAILURE() << what << ": the display never stood still for three frames (" << moving.pixels
                          << " pixels moved, first at " << moving.first.x << ", " << moving.first.y << ")";
        }

        std::atomic<int> frames { 0 };
    };

    struct ScaleCase
    {
        float editorScale, desktopScale;
    };
}

TEST_F (ChildCompositeTest, TheWindowShowsWhatTheWholeViewCompositeShows)
{
    // The desktop scales make the framework's view pixels fractional multiples of the plot's.
    const ScaleCase cases[] { { 1.0f, 1.0f }, { 1.25f, 1.25f }, { 1.5f, 1.0f }, { 1.0f, 1.5f } };

    processor->prepareToPlay (48000.0, 512);

    for (const auto& c : cases)
    {
        const auto what = juce::String (c.editorScale) + " on a desktop at " + juce::String (c.desktopScale);
        SCOPED_TRACE (what);
        const ScopedDesktopScale desktop (c.desktopScale);
        store ("ui_scale", "scale", juce::String (c.editorScale, 2));
        hostWriteValue (P::shape, 0.0);

        auto& e = open();
        e.getDisplay().getPlot().setFrameObserver ([this] (MagnitudePlot&) { ++frames; });
        testing_support::DesktopWindow window (e, e.getWidth(), e.getHeight());
        ASSERT_NEAR (e.getWidth(), 772 * c.editorScale, 1.0);

        // The curves arrive and the display draws them.
        for (int tick = 0; tick < 20; ++tick)
        {
            e.tick (1);
            testing_support::runMessagesFor (std::chrono::milliseconds (10));
        }

        // A hovered and a pressed control look different from the rest.
        control<juce::Button> ("bypassButton").setState (juce::Button::buttonOver);
        control<juce::Button> ("soloButton").setState (juce::Button::buttonDown);
        expectSameAsWholeViewComposite (what);

        // The selected band's shape changes: one knob goes where the other was.
        ASSERT_TRUE (control ("bwKnob").isVisible());
        hostWriteValue (P::shape, 1.0);
        e.tick (2);
        ASSERT_TRUE (control ("shelfQKnob").isVisible());
        ASSERT_FALSE (control ("bwKnob").isVisible());
        expectSameAsWholeViewComposite (what + ", knobs swapped");

        e.getDisplay().getPlot().setFrameObserver (nullptr);
        editor.reset();
    }
}

//==============================================================================
int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // Listing the tests needs no X server.
    std::optional<testing_support::PrivateXServer> server;

    if (! testing::GTEST_FLAG (list_tests))
    {
        server.emplace();

        if (server->isRunning())
            testing_support::allowWindowsWithoutWindowManager();
    }

    const testing_support::ScopedDataFolder dataFolder;
    const juce::ScopedJuceInitialiser_GUI framework;
    return RUN_ALL_TESTS();
}
