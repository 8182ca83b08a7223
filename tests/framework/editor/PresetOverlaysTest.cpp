/*
 * Checks the preset dialogs: the naming overlays' name checks and input filtering, the messages
 * each dialog sends on confirm, return or cancel, and their sizes, button bounds and drawn text at
 * three scales. Before each test the fixture's test processor has its parameter controller select
 * the factory preset at index 1, and the naming overlays check names against that controller.
 * OverlayMessages collects action and close messages and flushes posted messages before returning
 * them, so expectations see them in the order they arrive.
 */
#include "framework/editor/PresetOverlays.h"
#include "framework/processor/ParamController.h"
#include "framework/processor/TestProcessor.h"
#include "OverlayTestSupport.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace testing_support;

namespace
{
    // The test product's bank holds the factory presets "Default", "Bright" and "Dark"; "Bright"
    // is current.
    class PresetOverlaysTest : public ::testing::Test
    {
    protected:
        // The name tests depend on "Bright" being the current preset.
        void SetUp() override
        {
            controller.selectPreset (1);
            ASSERT_EQ (controller.getCurrentPresetName(), "Bright");
        }

        // Returns either naming overlay through the AddUserPresetOverlay type, with the overwrite
        // dialog as the subclass, so table-driven cases can run both.
        std::unique_ptr<AddUserPresetOverlay> makeNamingOverlay (bool overwrite)
        {
            if (overwrite)
                return std::make_unique<OverwriteUserPresetOverlay> ("OVERWRITE USER PRESET", controller);

            return std::make_unique<AddUserPresetOverlay> ("CREATE USER PRESET", controller);
        }

        processor_test::TestProcessor processor;
        // Declared after processor, which must already exist when this reference is bound.
        ParamController& controller = processor.getParamController();
    };

    // A typed name and whether the confirm button should be enabled after typing it.
    struct NameCase
    {
        const char* typed;
        bool confirmEnabled;
    };
}

// Create refuses empty or blank input and any existing preset name, whatever the letter case or
// surrounding spaces: "bright", "DARK" and " Default " are refused. "Brighter" and a padded new
// name are accepted.
TEST_F (PresetOverlaysTest, CreateAcceptsATrimmedNameNoPresetHasInAnyCase)
{
    const NameCase cases[] {
        { "", false },
        { "   ", false },
        { "Kick", true },
        { "  Kick  ", true },
        { "Bright", false },
        { "bright", false },
        { "DARK", false },
        { " Default ", false },
        { "Brighter", true },
    };

    AddUserPresetOverlay overlay ("CREATE USER PRESET", controller);
    auto& field = textFieldOf (overlay);
    auto& confirm = buttonWithText (overlay, "Create preset");

    EXPECT_EQ (field.getName(), "presetNameEditor");
    // Checked before any typing, when the field is still empty.
    EXPECT_FALSE (confirm.isEnabled()) << "an empty name from the start";

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        typeInto (field, c.typed);
        EXPECT_EQ (confirm.isEnabled(), c.confirmEnabled);
    }
}

// Overwrite accepts the current preset's exact name, padded or not, and any unused name. It
// refuses another preset's name and the current name in a different case.
TEST_F (PresetOverlaysTest, OverwriteKeepsTheCurrentNameExactlyOrTakesANewOne)
{
    const NameCase cases[] {
        { "Bright", true },
        { " Bright ", true },
        { "BRIGHT", false },        // the current preset itself matches in lower case
        { "Dark", false },
        { "Shiny", true },
        { "  ", false },
    };

    OverwriteUserPresetOverlay overlay ("OVERWRITE USER PRESET", controller);
    // Puts the current name in the field, which is why confirm is enabled before anything is
    // typed.
    overlay.setPresetName (controller.getCurrentPresetName());
    auto& field = textFieldOf (overlay);
    auto& confirm = buttonWithText (overlay, "Overwrite preset");

    EXPECT_EQ (field.getText(), "Bright");
    EXPECT_TRUE (confirm.isEnabled());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        typeInto (field, c.typed);
        EXPECT_EQ (confirm.isEnabled(), c.confirmEnabled);
    }
}

// The field keeps only characters from its allowed set and at most 32 of them, so the 40-digit
// input keeps its first 32.
TEST_F (PresetOverlaysTest, NameFieldTakesThirtyTwoCharactersFromTheNameSet)
{
    const struct
    {
        const char* typed;
        const char* kept;
    } cases[] {
        { "Kick (soft) - 2+3, A", "Kick (soft) - 2+3, A" },
        { "a_b.c/d\"e<f>g&h", "abcdefgh" },
        { "Gr\xc3\xbc\xc3\x9f" "e", "Gre" },
        { "0123456789012345678901234567890123456789", "01234567890123456789012345678901" },
    };

    AddUserPresetOverlay overlay ("CREATE USER PRESET", controller);
    auto& field = textFieldOf (overlay);

    for (const auto& c : cases)
    {
        // Passed through fromUTF8 so that multi-byte characters reach the field's filter as whole
        // characters.
        typeInto (field, juce::String::fromUTF8 (c.typed));
        EXPECT_EQ (field.getText(), c.kept) << c.typed;
    }

    // A 33rd character is refused at the end of a full name.
    field.moveCaretToEnd();
    // Appends at the caret without typeInto's select-all, so this checks the length limit on an
    // already full name.
    field.insertTextAtCaret ("x");
    EXPECT_EQ (field.getText().length(), 32);
}

TEST_F (PresetOverlaysTest, ConfirmingReportsTheTrimmedNameThenAsksToClose)
{
    // Button or return key, for both naming dialogs; the name is read while the action arrives.
    const struct
    {
        bool overwrite;
        bool byReturnKey;
        const char* action;
    } cases[] {
        { false, false, "addUserPresetOverlay_add" },
        { false, true, "addUserPresetOverlay_add" },
        { true, false, "overwriteUserPresetOverlay_add" },
        { true, true, "overwriteUserPresetOverlay_add" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.action + juce::String (c.byReturnKey ? " by return" : " by button"));
        const auto overlay = makeNamingOverlay (c.overwrite);

        OverlayMessages messages (*overlay);
        juce::String nameDuringAction;

        // A second action listener that reads getPresetName at the moment the action is delivered,
        // so the test sees the name as it stood then.
        struct NameReader : juce::ActionListener
        {
            std::function<void()> read;
            void actionListenerCallback (const juce::String&) override   { read(); }
        } reader;

        reader.read = [&] { nameDuringAction = overlay->getPresetName(); };
        overlay->addActionListener (&reader);

        auto& field = textFieldOf (*overlay);
        typeInto (field, "  New Kick ");

        if (c.byReturnKey)
            pressReturn (field);
        else
            buttonWithText (*overlay, c.overwrite ? "Overwrite preset" : "Create preset").triggerClick();

        EXPECT_EQ (messages.get(), (std::vector<std::string> { c.action, "<close>" }));
        EXPECT_EQ (nameDuringAction, "New Kick");
        // Removed while the overlay still exists, because reader goes out of scope first.
        overlay->removeActionListener (&reader);
    }
}

// With an invalid name, pressing return sends nothing and leaves getPresetName empty, the same
// result as the disabled confirm button.
TEST_F (PresetOverlaysTest, ReturnKeyConfirmsOnlyWhatTheConfirmButtonWould)
{
    const struct
    {
        bool overwrite;
        const char* typed;
    } refused[] {
        { false, "" },
        { false, "   " },
        { false, "bright" },        // in use, letter case aside
        { false, "Dark" },
        { true, "Dark" },           // another preset's name
        { true, "BRIGHT" },
    };

    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.typed);
        const auto overlay = makeNamingOverlay (c.overwrite);

        OverlayMessages messages (*overlay);
        auto& field = textFieldOf (*overlay);
        typeInto (field, c.typed);
        pressReturn (field);

        EXPECT_TRUE (messages.get().empty());
        EXPECT_TRUE (overlay->getPresetName().isEmpty());
    }
}

// Even with a valid name typed, Cancel sends only the close request and no add action.
TEST_F (PresetOverlaysTest, CancelOnlyAsksToClose)
{
    AddUserPresetOverlay overlay ("CREATE USER PRESET", controller);
    OverlayMessages messages (overlay);
    typeInto (textFieldOf (overlay), "Kick");

    buttonWithText (overlay, "Cancel").triggerClick();
    EXPECT_EQ (messages.get(), std::vector<std::string> { "<close>" });
}

// A question overlay's confirm sends its action and then a close request, and the other button
// only closes. The notice overlay has no confirm button, so its case skips the confirm part and
// expects one visible button instead of two.
TEST (PresetQuestionOverlayTest, ConfirmSendsItsActionThenAsksToCloseTheOtherButtonOnlyCloses)
{
    const struct
    {
        std::function<std::unique_ptr<PresetQuestionOverlay>()> make;
        const char* confirmText;
        const char* action;
        const char* otherText;
    } cases[] {
        { [] { return std::make_unique<OverwriteDefaultPresetOverlay> ("OVERWRITE DEFAULT PRESET"); },
          "Yes, overwrite", "overwriteDefaultPresetOverlay_overwrite", "Cancel" },
        { [] { return std::make_unique<RevertDefaultPresetOverlay> ("REVERT DEFAULT PRESET"); },
          "Yes, Delete", "revertDefaultPresetOverlay_revert", "Cancel" },
        { [] { return std::make_unique<DeleteUserPresetOverlay> ("DELETE USER PRESET"); },
          "Yes, Delete", "deleteUserPresetOverlay_delete", "Cancel" },
        { [] { return std::make_unique<CannotCreatePresetOverlay> ("ALL USER PRESET SLOTS IN USE"); },
          nullptr, nullptr, "Ok" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.otherText + juce::String (" ") + (c.action != nullptr ? c.action : "notice"));

        if (c.confirmText != nullptr)
        {
            auto overlay = c.make();
            OverlayMessages messages (*overlay);
            buttonWithText (*overlay, c.confirmText).triggerClick();
            EXPECT_EQ (messages.get(), (std::vector<std::string> { c.action, "<close>" }));
        }

        // A fresh overlay and collector, so the close request from the confirm part is not counted
        // again.
        auto overlay = c.make();
        OverlayMessages messages (*overlay);
        int visibleButtons = 0;

        // Counts only the button children that are visible.
        for (auto* child : overlay->getChildren())
            visibleButtons += dynamic_cast<juce::Button*> (child) != nullptr && child->isVisible() ? 1 : 0;

        EXPECT_EQ (visibleButtons, c.confirmText != nullptr ? 2 : 1);
        buttonWithText (*overlay, c.otherText).triggerClick();
        EXPECT_EQ (messages.get(), std::vector<std::string> { "<close>" });
    }
}

// setScale alone sizes each dialog: 360×140 at 100 % becomes 450×175 and 540×210. Odd products
// round up, e.g. 330 × 1.25 = 412.5 → 413 and 110 × 1.25 = 137.5 → 138. An empty expected box
// means the dialog has no such control.
TEST_F (PresetOverlaysTest, SizesAndButtonsAtTheThreeScales)
{
    using Box = juce::Rectangle<int>;

    const struct
    {
        const char* overlay;
        float scale;
        int width, height;
        Box confirm, other, nameField;
    } cases[] {
        { "add", 1.0f, 360, 140, { 226, 102, 120, 26 }, { 144, 102, 80, 26 }, { 114, 66, 230, 20 } },
        { "add", 1.25f, 450, 175, { 282, 128, 150, 33 }, { 179, 128, 100, 33 }, { 142, 83, 288, 25 } },
        { "add", 1.5f, 540, 210, { 339, 152, 180, 39 }, { 216, 152, 120, 39 }, { 171, 99, 345, 30 } },
        { "overwrite", 1.5f, 540, 210, { 339, 152, 180, 39 }, { 216, 152, 120, 39 }, { 171, 99, 345, 30 } },
        { "overwriteDefault", 1.0f, 330, 140, { 196, 102, 120, 26 }, { 114, 102, 80, 26 }, {} },
        { "overwriteDefault", 1.25f, 413, 175, { 245, 128, 150, 33 }, { 142, 128, 100, 33 }, {} },
        { "overwriteDefault", 1.5f, 495, 210, { 294, 152, 180, 39 }, { 171, 152, 120, 39 }, {} },
        // The confirm button reaches 5 pixels (at 100 %) into the right margin.
        { "revert", 1.0f, 360, 140, { 241, 103, 110, 26 }, { 159, 103, 80, 26 }, {} },
        { "revert", 1.25f, 450, 175, { 301, 128, 138, 33 }, { 198, 128, 100, 33 }, {} },
        { "revert", 1.5f, 540, 210, { 361, 154, 165, 39 }, { 238, 154, 120, 39 }, {} },
        { "delete", 1.0f, 320, 110, { 201, 73, 110, 26 }, { 119, 73, 80, 26 }, {} },
        { "delete", 1.25f, 400, 138, { 251, 91, 138, 33 }, { 148, 91, 100, 33 }, {} },
        { "delete", 1.5f, 480, 165, { 301, 109, 165, 39 }, { 178, 109, 120, 39 }, {} },
        { "cannot", 1.0f, 320, 110, {}, { 226, 74, 80, 22 }, {} },
        { "cannot", 1.25f, 400, 138, {}, { 282, 92, 100, 28 }, {} },
        { "cannot", 1.5f, 480, 165, {}, { 339, 111, 120, 33 }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.overlay) + " at " + juce::String (c.scale));
        const juce::String name (c.overlay);
        std::unique_ptr<WindowOverlay> overlay;
        juce::String confirmText, otherText = "Cancel";

        if (name == "add")                   { overlay = std::make_unique<AddUserPresetOverlay> ("T", controller); confirmText = "Create preset"; }
        else if (name == "overwrite")        { overlay = std::make_unique<OverwriteUserPresetOverlay> ("T", controller); confirmText = "Overwrite preset"; }
        else if (name == "overwriteDefault") { overlay = std::make_unique<OverwriteDefaultPresetOverlay> ("T"); confirmText = "Yes, overwrite"; }
        else if (name == "revert")           { overlay = std::make_unique<RevertDefaultPresetOverlay> ("T"); confirmText = "Yes, Delete"; }
        else if (name == "delete")           { overlay = std::make_unique<DeleteUserPresetOverlay> ("T"); confirmText = "Yes, Delete"; }
        else                                 { overlay = std::make_unique<CannotCreatePresetOverlay> ("T"); otherText = "Ok"; }

        // No setSize call: the overlay sizes itself from the scale.
        overlay->setScale (c.scale);
        EXPECT_EQ (overlay->getWidth(), c.width);
        EXPECT_EQ (overlay->getHeight(), c.height);

        if (confirmText.isNotEmpty())
        {
            EXPECT_EQ (buttonWithText (*overlay, confirmText).getBounds(), c.confirm);
        }

        EXPECT_EQ (buttonWithText (*overlay, otherText).getBounds(), c.other);

        // Only the two naming dialogs have a name field. The field's font height must be 14 ×
        // scale.
        if (! c.nameField.isEmpty())
        {
            auto& field = textFieldOf (*overlay);
            EXPECT_EQ (field.getBounds(), c.nameField);
            typeInto (field, "Kick");
            EXPECT_FLOAT_EQ (field.getFont().getHeight(), 14.0f * c.scale);
        }
    }
}

// The black runs of each painted dialog are joined and compared with the expected words with their
// spaces removed. At 1.25 the baseline is 30 × 1.25 = 37.5, drawn at 38.
TEST_F (PresetOverlaysTest, TextsAndTheirBaselines)
{
    // The first line's baseline is 30 scaled, except in the delete question, where it is 30
    // pixels at every scale.
    const struct
    {
        const char* overlay;
        float scale;
        const char* firstWords;
        float baseline;
        const char* caption;
    } cases[] {
        { "add", 1.5f, "You are about to create a new global user preset.", 45.0f, "New preset name:" },
        { "overwrite", 1.0f, "You are about to overwrite the user preset.", 30.0f, "New preset name:" },
        { "overwriteDefault", 1.25f, "You are about to overwrite the default preset.", 38.0f, nullptr },
        { "revert", 1.0f, "You are about to revert your default preset", 30.0f, nullptr },
        { "delete", 1.5f, "You are about to delete \"My Kick\", are you sure?", 30.0f, nullptr },
        { "delete", 1.0f, "You are about to delete \"My Kick\", are you sure?", 30.0f, nullptr },
        { "cannot", 1.25f, "All available preset slots are already in use.", 38.0f, nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.overlay) + " at " + juce::String (c.scale));
        const juce::String name (c.overlay);
        std::unique_ptr<WindowOverlay> overlay;

        if (name == "add")                   overlay = std::make_unique<AddUserPresetOverlay> ("T", controller);
        else if (name == "overwrite")        overlay = std::make_unique<OverwriteUserPresetOverlay> ("T", controller);
        else if (name == "overwriteDefault") overlay = std::make_unique<OverwriteDefaultPresetOverlay> ("T");
        else if (name == "revert")           overlay = std::make_unique<RevertDefaultPresetOverlay> ("T");
        else if (name == "cannot")           overlay = std::make_unique<CannotCreatePresetOverlay> ("T");
        else
        {
            auto deleteOverlay = std::make_unique<DeleteUserPresetOverlay> ("T");
            deleteOverlay->setPreset ("My Kick");
            overlay = std::move (deleteOverlay);
        }

        overlay->setScale (c.scale);
        const auto recording = recordDrawing (overlay->getWidth(), overlay->getHeight(),
                                              [&] (juce::Graphics& g) { overlay->paint (g); });

        // Runs in black, without blanks (whitespace is not drawn).
        juce::String blackText;
        // −1 means no black run has been seen yet. The first black run's y becomes the first
        // baseline.
        float firstBaseline = -1.0f;
        juce::String captionText;

        for (const auto& run : recording->getTextRuns())
        {
            // Only black runs count, which leaves out runs in other colours such as the offset
            // pass.
            if (run.colour != juce::Colour (0xff000000u))
                continue;

            if (firstBaseline < 0.0f)
                firstBaseline = run.origin.y;

            blackText << run.text;
        }

        // startsWith rather than equality, because more text follows the first line.
        EXPECT_TRUE (blackText.startsWith (juce::String (c.firstWords).removeCharacters (" ")));
        EXPECT_FLOAT_EQ (firstBaseline, c.baseline);

        if (c.caption != nullptr)
        {
            EXPECT_TRUE (blackText.contains (juce::String (c.caption).removeCharacters (" ")));
        }
    }

    // The two lines of the default-preset question, as the dialog has always shown them.
    OverwriteDefaultPresetOverlay question ("T");
    const auto recording = recordDrawing (question.getWidth(), question.getHeight(),
                                          [&] (juce::Graphics& g) { question.paint (g); });
    juce::String text;

    for (const auto& run : recording->getTextRuns())
        if (run.colour == juce::Colour (0xff000000u))
            text << run.text;

    // Compared in full, with spaces removed on both sides, so both lines must appear in this order
    // with no other black text.
    EXPECT_EQ (text, juce::String ("You are about to overwrite the default preset. Are you sure?"
                                   "(the default present can be reset to factory any time).").removeCharacters (" "));
}
