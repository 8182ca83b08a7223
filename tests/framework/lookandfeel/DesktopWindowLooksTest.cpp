#include "framework/lookandfeel/LfTextEditor.h"
#include "framework/lookandfeel/LookAndFeelOverlay.h"
#include "framework/lookandfeel/LookAndFeelToolbar.h"
#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

#include <chrono>

using testing_support::recordDrawing;
using testing_support::runMessagesFor;

namespace
{
    class DesktopWindowLooksTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs a display";

            testing_support::allowWindowsWithoutWindowManager();
        }
    };

    // A dialog window as the editor shows one: the framework's own title bar with a close
    // button only, title on the left, not resizable.
    class Dialog : public juce::DocumentWindow
    {
    public:
        Dialog (juce::LookAndFeel& look, float scale)
            : DocumentWindow ("Settings", juce::Colour (0xffeeeeee), closeButton, false)
        {
            setLookAndFeel (&look);
            setUsingNativeTitleBar (false);
            setResizable (false, false);
            setTitleBarTextCentred (false);
            setTitleBarHeight (static_cast<int> (30.5f * scale));
            // On top, in the screen's lower right corner: the windows of tests running beside
            // this one on the same X server open at its top left (editors) and centre (alerts).
            setBounds (1560, 840, 320, 200);
            addToDesktop (getDesktopWindowStyleFlags());
            setVisible (true);
            toFront (false);
        }

        ~Dialog() override
        {
            removeFromDesktop();
            setLookAndFeel (nullptr);
        }

        void paint (juce::Graphics& g) override
        {
            DocumentWindow::paint (g);
            ++paints;
        }

        int paints = 0;
    };

    int brightness (juce::Colour colour)
    {
        return (colour.getRed() + colour.getGreen() + colour.getBlue()) / 3;
    }
}

TEST_F (DesktopWindowLooksTest, DialogTitleBarAndCloseButtonShowOnScreen)
{
    for (const float scale : { 1.0f, 1.25f, 1.5f })
    {
        SCOPED_TRACE (scale);
        LookAndFeelOverlay look;
        look.scale = scale;
        Dialog dialog (look, scale);

        ASSERT_TRUE (testing_support::runMessagesUntil ([&dialog] { return dialog.paints > 0; }));
        runMessagesFor (std::chrono::milliseconds (150));

        const auto shown = testing_support::captureScreen (dialog.getScreenBounds());
        ASSERT_TRUE (shown.isValid());

        // The title bar starts inside the window's one-pixel border: white above the gradient's
        // start, shading towards 0xd1 at 32.5 s.
        const int titleHeight = dialog.getTitleBarHeight();
        EXPECT_GE (brightness (shown.getPixelAt (8, 2)), 253);

        const float top = static_cast<float> (static_cast<int> (6.5f * scale));
        const float bottom = static_cast<float> (static_cast<int> (32.5f * scale));
        const float lastRow = static_cast<float> (titleHeight - 1) + 0.5f;
        const float expected = 255.0f - (255.0f - 209.0f) * juce::jlimit (0.0f, 1.0f, (lastRow - top) / (bottom - top));
        EXPECT_NEAR (brightness (shown.getPixelAt (8, titleHeight)), expected, 3.0f);

        // The title starts 10.5 s right of the title space, which begins 6 pixels in.
        int firstInk = -1;

        for (int x = 1; x < 160 && firstInk < 0; ++x)
            for (int y = 1; y <= titleHeight; ++y)
                if (brightness (shown.getPixelAt (x, y)) < 100)
                {
                    firstInk = x;
                    break;
                }

        const int titleX = 1 + 6 + static_cast<int> (10.5f * scale);
        EXPECT_GE (firstInk, titleX);
        EXPECT_LE (firstInk, titleX + 3);

        // The close cross, nearly black, at the button's centre at the right of the title bar.
        auto* close = dialog.getCloseButton();
        ASSERT_NE (close, nullptr);
        EXPECT_NE (dialog.getMinimiseButton(), close);
        EXPECT_EQ (dialog.getMinimiseButton(), nullptr);
        EXPECT_GT (close->getX(), 320 / 2);
        const auto centre = close->getBounds().getCentre();
        EXPECT_LT (brightness (shown.getPixelAt (centre.x, centre.y)), 40) << close->getBounds().toString();
    }
}

TEST_F (DesktopWindowLooksTest, FocusedFieldsAreFramedOnlyWhenEditable)
{
    LookAndFeelOverlay overlay;
    LfTextEditor textField;
    LookAndFeelToolbar toolbar;

    juce::Component window;
    juce::TextEditor editor;
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xff0000ff));
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0xff00ff00));
    editor.setColour (juce::TextEditor::shadowColourId, juce::Colour (0x40000000));
    window.addAndMakeVisible (editor);
    editor.setBounds (10, 10, 120, 24);
    window.setBounds (40, 600, 200, 60);
    window.addToDesktop (0);
    window.setVisible (true);

    ASSERT_TRUE (testing_support::runMessagesUntil ([&editor]
    {
        editor.grabKeyboardFocus();
        return editor.hasKeyboardFocus (true);
    }));

    const auto outline = [&editor] (juce::LookAndFeel& look)
    {
        return recordDrawing (120, 24, [&] (juce::Graphics& g) { look.drawTextEditorOutline (g, 120, 24, editor); });
    };

    // Focused and editable: the focus colour; read-only: the plain outline at 3/4 alpha.
    EXPECT_EQ (outline (overlay)->fills.front().getColour().getARGB(), 0xff0000ffu);
    EXPECT_EQ (outline (toolbar)->fills.front().getColour().getARGB(), 0xff0000ffu);
    EXPECT_TRUE (outline (textField)->fills.empty());

    editor.setReadOnly (true);
    ASSERT_TRUE (editor.hasKeyboardFocus (true));
    EXPECT_EQ (outline (overlay)->fills.front().getColour().getARGB(), 0xbf00ff00u);
    EXPECT_EQ (outline (toolbar)->fills.front().getColour().getARGB(), 0xff00ff00u);
    EXPECT_TRUE (outline (textField)->fills.empty());

    // Every outline ends with the inner shadow, drawn on all four sides.
    const auto recording = outline (overlay);
    int shadowRows = 0;

    for (const auto& fill : recording->fills)
        shadowRows += fill.getColour().getAlpha() > 0 && fill.getColour().getRed() == 0 && fill.getColour().getGreen() == 0 ? 1 : 0;

    EXPECT_EQ (shadowRows, 8);     // two rows on each side

    window.removeFromDesktop();
}
