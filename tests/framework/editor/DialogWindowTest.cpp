#include "framework/editor/BetterTextEditor.h"
#include "framework/editor/WQXDialog.h"
#include "support/DesktopWindows.h"
#include "support/DesktopWindowsEnvironment.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    // Sizes itself as the preset dialogs do, and counts the presses it gets.
    class PresetSizedOverlay : public WindowOverlay
    {
    public:
        PresetSizedOverlay() : WindowOverlay ("TEST") {}

        void setScale (float newScale) override
        {
            WindowOverlay::setScale (newScale);
            setSize (scaledInt (newScale, 360.5f), scaledInt (newScale, 140.5f));
        }

        void mouseDown (const juce::MouseEvent& event) override
        {
            ++presses;
            WindowOverlay::mouseDown (event);
        }

        int presses = 0;
    };

    // Real windows on the X server, drawn with the overlay look as the process-wide default, as
    // while an editor is open.
    class DialogWindowTest : public testing::Test
    {
    protected:
        void SetUp() override
        {
            if (! testing_support::hasDisplay())
                GTEST_SKIP() << "needs a display";

            testing_support::allowWindowsWithoutWindowManager();
            juce::LookAndFeel::setDefaultLookAndFeel (&defaultLook);
        }

        void TearDown() override
        {
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
        }

        std::unique_ptr<WQXDialog> openDialog (float scale, PresetSizedOverlay** overlayOut = nullptr)
        {
            defaultLook.scale = scale;
            auto overlay = std::make_unique<PresetSizedOverlay>();

            if (overlayOut != nullptr)
                *overlayOut = overlay.get();

            auto dialog = std::make_unique<WQXDialog> (overlay->getTitle(), std::move (overlay), scale);
            return dialog;
        }

        LookAndFeelOverlay defaultLook;
    };

    int brightness (juce::Colour colour)
    {
        return (colour.getRed() + colour.getGreen() + colour.getBlue()) / 3;
    }

    // Pressed and released by the framework's own mouse handling, as the system delivers a click
    // to the window.
    void clickThroughPeer (juce::Component& window, juce::Point<float> position)
    {
        auto* peer = window.getPeer();
        ASSERT_NE (peer, nullptr);
        const auto now = juce::Time::currentTimeMillis();

        for (const auto mods : { juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), juce::ModifierKeys() })
            peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                    juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now);
    }

    struct RecordingListener : public WQXDialog::Listener
    {
        RecordingListener (std::vector<int>& callLog, int listenerId) : log (callLog), id (listenerId) {}

        void dialogClosed (WQXDialog* dialog) override
        {
            log.push_back (id);

            if (owned != nullptr && owned->get() == dialog)
                owned->reset();
        }

        std::vector<int>& log;
        int id;
        std::unique_ptr<WQXDialog>* owned = nullptr;    // deleted in the answer when set
    };
}

namespace
{
    bool sameImage (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;

        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }
}

TEST_F (DialogWindowTest, TitleBarHeightOnScreenFollowsTheScale)
{
    const struct
    {
        float scale;
        int titleBar;
        int width, height;      // the overlay's own
    } cases[] {
        { 1.0f, 30, 360, 140 },
        { 1.25f, 38, 450, 175 },
        { 1.5f, 45, 540, 210 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        auto dialog = openDialog (c.scale);

        EXPECT_EQ (dialog->getTitleBarHeight(), c.titleBar);
        EXPECT_EQ (dialog->getName(), "TEST");

        // A one-pixel frame around the title bar and the overlay at its own size.
        auto* content = dialog->getContentComponent();
        ASSERT_NE (content, nullptr);
        EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (1, 1 + c.titleBar, c.width, c.height));
        EXPECT_EQ (dialog->getBounds().getWidth(), c.width + 2);
        EXPECT_EQ (dialog->getBounds().getHeight(), c.height + c.titleBar + 2);

        // On screen: the title bar's gradient never gets as dark as the overlay's top shading,
        // whose first line is covered by a highlight; so the first dark row is the overlay's
        // second one.
        dialog->setTopLeftPosition (1240, 320);
        dialog->toFront (false);
        // The move and the repaint reach the screen when the X server gets to them, later on a
        // loaded machine: read the screen once two reads in a row agree.
        juce::Image shown, previous;

        for (int read = 0; read < 60 && ! (previous.isValid() && sameImage (previous, shown)); ++read)
        {
            testing_support::runMessagesFor (std::chrono::milliseconds (read == 0 ? 150 : 50));
            previous = shown;
            shown = testing_support::captureScreen (dialog->getScreenBounds());
        }

        ASSERT_TRUE (shown.isValid());
        const int column = shown.getWidth() / 2;
        int firstDarkRow = -1;

        for (int y = 2; y < shown.getHeight() && firstDarkRow < 0; ++y)
            if (brightness (shown.getPixelAt (column, y)) < 185)
                firstDarkRow = y;

        EXPECT_EQ (firstDarkRow, 1 + c.titleBar + 1);
    }
}

TEST_F (DialogWindowTest, StaysOutOfTheTaskBarAndCannotBeResized)
{
    auto dialog = openDialog (1.0f);
    auto* peer = dialog->getPeer();
    ASSERT_NE (peer, nullptr);

    const int flags = peer->getStyleFlags();
    EXPECT_EQ (flags & juce::ComponentPeer::windowAppearsOnTaskbar, 0);
    EXPECT_EQ (flags & juce::ComponentPeer::windowIsResizable, 0);
    EXPECT_EQ (flags & juce::ComponentPeer::windowHasTitleBar, 0);     // its own title bar, not the system's
    EXPECT_NE (flags & juce::ComponentPeer::windowHasDropShadow, 0);
    EXPECT_FALSE (dialog->isResizable());

    // What a window manager would read from the X server, once the framework has sent it.
    juce::StringArray states;
    EXPECT_TRUE (testing_support::runMessagesUntil ([&]
    {
        states = testing_support::getWindowStates (peer->getNativeHandle());
        return states.contains ("_NET_WM_STATE_SKIP_TASKBAR");
    })) << states.joinIntoString (" ");
    EXPECT_FALSE (states.contains ("_NET_WM_STATE_ABOVE")) << "always on top only while it opens";

    // A close button only.
    EXPECT_NE (dialog->getCloseButton(), nullptr);
    EXPECT_EQ (dialog->getMinimiseButton(), nullptr);
    EXPECT_EQ (dialog->getMaximiseButton(), nullptr);
}

TEST_F (DialogWindowTest, WindowFitsTheOverlayWhateverTheOrderOfRescaling)
{
    // The editor may rescale the overlay before or after the dialog: either way the overlay
    // keeps the size it gave itself.
    for (const bool overlayFirst : { true, false })
    {
        SCOPED_TRACE (overlayFirst);
        PresetSizedOverlay* overlay = nullptr;
        auto dialog = openDialog (1.0f, &overlay);
        ASSERT_EQ (overlay->getBounds().getHeight(), 140);

        if (overlayFirst)
            overlay->setScale (1.5f);

        dialog->setScale (1.5f);

        if (! overlayFirst)
            overlay->setScale (1.5f);

        EXPECT_EQ (dialog->getTitleBarHeight(), 45);
        EXPECT_EQ (overlay->getBounds(), juce::Rectangle<int> (1, 46, 540, 210));
        EXPECT_EQ (dialog->getWidth(), 542);
        EXPECT_EQ (dialog->getHeight(), 210 + 45 + 2);

        // The same scale again changes nothing.
        dialog->setScale (1.5f);
        EXPECT_EQ (dialog->getHeight(), 210 + 45 + 2);
    }
}

TEST_F (DialogWindowTest, BlocksClicksOnTheEditorWhileOpen)
{
    struct Editor : public juce::Component
    {
        void mouseDown (const juce::MouseEvent&) override  { ++presses; }
        int presses = 0;
    };

    Editor editor;
    editor.setBounds (700, 500, 300, 200);
    editor.addToDesktop (0);
    editor.setVisible (true);

    PresetSizedOverlay* overlay = nullptr;
    auto dialog = openDialog (1.0f, &overlay);
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_TRUE (editor.isCurrentlyBlockedByAnotherModalComponent());

    clickThroughPeer (editor, { 150, 100 });
    EXPECT_EQ (editor.presses, 0);

    // The dialog's own overlay still takes clicks.
    clickThroughPeer (*dialog, overlay->getBounds().getCentre().toFloat());
    EXPECT_EQ (overlay->presses, 1);

    dialog.reset();
    EXPECT_FALSE (editor.isCurrentlyBlockedByAnotherModalComponent());
    clickThroughPeer (editor, { 150, 100 });
    EXPECT_EQ (editor.presses, 1);

    editor.removeFromDesktop();
}

TEST_F (DialogWindowTest, CloseButtonTellsListenersLastAddedFirstAndStopsOnceDeleted)
{
    std::vector<int> log;
    RecordingListener first (log, 1), second (log, 2);

    // Nobody deletes: every listener hears it once, the last added first.
    auto dialog = openDialog (1.0f);
    dialog->addListener (&first);
    dialog->addListener (&second);
    dialog->addListener (&first);
    dialog->closeButtonPressed();
    EXPECT_EQ (log, (std::vector<int> { 2, 1 }));
    EXPECT_TRUE (dialog->isVisible()) << "closing is the listener's business";

    // The first listener called deletes the dialog: the other one is not called, through the
    // real close button.
    log.clear();
    second.owned = &dialog;
    auto* close = dialog->getCloseButton();
    ASSERT_NE (close, nullptr);
    close->triggerClick();
    ASSERT_TRUE (testing_support::runMessagesUntil ([&dialog] { return dialog == nullptr; }));
    EXPECT_EQ (log, (std::vector<int> { 2 }));
}

TEST_F (DialogWindowTest, NameFieldKeepsItsSelectionOnFocusAndReportsFocusLost)
{
    struct FocusListener : public juce::TextEditor::Listener
    {
        void textEditorFocusLost (juce::TextEditor&) override   { ++focusLost; }
        int focusLost = 0;
    };

    // Asked to select everything on focus, the framework's field does so and tells nothing; the
    // name field keeps what the user had selected and reports focus lost.
    const struct
    {
        bool nameField;
        juce::Range<int> selectionAfterFocus;
        int focusLostNotices;
    } cases[] {
        { true, { 2, 5 }, 1 },
        { false, { 0, 9 }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.nameField);
        juce::Component window;
        std::unique_ptr<juce::TextEditor> field (c.nameField ? new BetterTextEditor ("name")
                                                             : new juce::TextEditor ("name"));
        FocusListener listener;
        field->addListener (&listener);
        field->setText ("Kick Drum", false);
        field->setSelectAllWhenFocused (true);
        window.addAndMakeVisible (*field);
        field->setBounds (10, 10, 160, 24);
        field->setHighlightedRegion ({ 2, 5 });
        window.setBounds (1240, 700, 200, 60);
        window.addToDesktop (0);
        window.setVisible (true);
        ASSERT_FALSE (field->hasKeyboardFocus (false));

        ASSERT_TRUE (testing_support::runMessagesUntil ([&field]
        {
            field->grabKeyboardFocus();
            return field->hasKeyboardFocus (false);
        }));
        ASSERT_TRUE (testing_support::deliverPostedMessages());

        EXPECT_EQ (field->getHighlightedRegion(), c.selectionAfterFocus);
        EXPECT_EQ (listener.focusLost, c.focusLostNotices);

        field->removeListener (&listener);
        window.removeFromDesktop();
    }
}
