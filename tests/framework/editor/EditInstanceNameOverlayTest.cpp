/*
 * EditInstanceNameOverlay is tested against two TestProcessor instances, Alpha and Beta. The field
 * starts on the current name; the confirm button is enabled only for text that no live instance
 * has exactly and that is not blank once trimmed, and confirming posts a rename message followed
 * by a close. The OverlayTestSupport helpers find the field and buttons, type, press Return and
 * record the messages the overlay sends.
 */
#include "framework/editor/EditInstanceNameOverlay.h"
#include "framework/processor/TestProcessor.h"
#include "OverlayTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testing_support;

namespace
{
    // Two live instances, "Alpha" (whose dialog is open) and "Beta".
    class EditInstanceNameOverlayTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            alpha.setInstanceName ("Alpha", false);
            beta.setInstanceName ("Beta", false);
            // The names are checked before any test relies on them.
            ASSERT_EQ (alpha.getInstanceName(), "Alpha");
            ASSERT_EQ (beta.getInstanceName(), "Beta");
        }

        // Opened as the editor opens it; the message loop runs before the user can type.
        std::unique_ptr<EditInstanceNameOverlay> open()
        {
            auto overlay = std::make_unique<EditInstanceNameOverlay> ("RENAME INSTANCE", alpha);
            // The overlay posts messages on opening; they are delivered here so typing meets the
            // settled state.
            EXPECT_TRUE (deliverPostedMessages());
            return overlay;
        }

        processor_test::TestProcessor alpha, beta;
    };
}

TEST_F (EditInstanceNameOverlayTest, OpensOnTheCurrentNameWithRenameDisabled)
{
    EditInstanceNameOverlay overlay ("RENAME INSTANCE", alpha);
    auto& field = textFieldOf (overlay);
    auto& confirm = buttonWithText (overlay, "Rename Instance");

    EXPECT_EQ (field.getText(), "Alpha");
    // The current text is Alpha's own name, which a live instance has exactly, so confirming is
    // off.
    EXPECT_FALSE (confirm.isEnabled());

    // The notification of the first text arrives later and finds the same.
    EXPECT_TRUE (deliverPostedMessages());
    EXPECT_FALSE (confirm.isEnabled());
    EXPECT_EQ (overlay.getWidth(), 360);
    EXPECT_EQ (overlay.getHeight(), 140);
}

TEST_F (EditInstanceNameOverlayTest, AcceptsANameNoLiveInstanceHasExactly)
{
    const struct
    {
        const char* typed;
        bool confirmEnabled;
    } cases[] {
        { "Beta", false },
        { "Alpha", false },
        { "beta", true },
        { "BETA", true },
        { "Gamma", true },
        { "Beta ", true },      // not exactly another's name
        { "", false },
        { "   ", false },       // trimmed it would leave the instance nameless
    };

    const auto overlay = open();
    auto& field = textFieldOf (*overlay);
    auto& confirm = buttonWithText (*overlay, "Rename Instance");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        typeInto (field, c.typed);
        EXPECT_EQ (confirm.isEnabled(), c.confirmEnabled);
    }

    // The field keeps only 32 characters: the 36 typed lose their last four.
    typeInto (field, "0123456789012345678901234567890123_.");
    EXPECT_EQ (field.getText(), "01234567890123456789012345678901");
}

TEST_F (EditInstanceNameOverlayTest, RenamesTheInstanceWithTheTrimmedNameThenReports)
{
    const struct
    {
        const char* typed;
        bool byReturnKey;
        const char* nameAfter;
    } cases[] {
        { "Gamma", false, "Gamma" },
        { " Delta ", true, "Delta" },
        { "beta", false, "beta" },
        // Trimmed it is Beta's name, which does not end in a digit: the instance keeps its own.
        { "Beta ", false, "Alpha" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // Each case starts over on "Alpha", as the previous rename may have changed it.
        alpha.setInstanceName ("Alpha", false);
        const auto overlay = open();
        OverlayMessages messages (*overlay);
        auto& field = textFieldOf (*overlay);
        typeInto (field, c.typed);

        if (c.byReturnKey)
            pressReturn (field);
        else
            buttonWithText (*overlay, "Rename Instance").triggerClick();

        // Both messages come even when the name stays, as for "Beta ".
        EXPECT_EQ (messages.get(), (std::vector<std::string> { "editInstanceNamerOverlay_rename", "<close>" }));
        EXPECT_EQ (alpha.getInstanceName(), c.nameAfter);
        EXPECT_EQ (beta.getInstanceName(), "Beta");
    }
}

TEST_F (EditInstanceNameOverlayTest, ReturnKeyRenamesOnlyWhatTheButtonWould)
{
    // Each of these leaves the button disabled, and Return then neither sends a message nor
    // renames.
    for (const char* typed : { "", "Beta", "Alpha", "  " })
    {
        SCOPED_TRACE (typed);
        const auto overlay = open();
        OverlayMessages messages (*overlay);
        auto& field = textFieldOf (*overlay);
        typeInto (field, typed);
        pressReturn (field);

        EXPECT_TRUE (messages.get().empty());
        EXPECT_EQ (alpha.getInstanceName(), "Alpha");
    }

    const auto overlay = open();
    OverlayMessages messages (*overlay);
    // Cancel sends only the close message and leaves the name.
    buttonWithText (*overlay, "Cancel").triggerClick();
    EXPECT_EQ (messages.get(), std::vector<std::string> { "<close>" });
    EXPECT_EQ (alpha.getInstanceName(), "Alpha");
}
