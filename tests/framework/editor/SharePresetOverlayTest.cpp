/*
 * Drives a SharePresetOverlay the way the editor does and checks what it produces. It covers the
 * share code rewritten as a preset name is typed, the clipboard and mail link from its two
 * buttons, the notice painted after an overly long link, and the bounds of its parts at three
 * scales. FakeDesktopServices records clipboard writes and opened links. Posted messages are
 * delivered after each button press, so a test can check the results of a click right after it.
 */
#include "framework/editor/SharePresetOverlay.h"
#include "FakeDesktopServices.h"
#include "OverlayTestSupport.h"
#include "support/RecordingContext.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace testing_support;

namespace
{
    // Starting code for most tests: two attributes and no name attribute, so a typed name has to
    // be inserted rather than replaced.
    const juce::String plainCode ("<WQXVelunor a=\"1\" b=\"2\"/>");

    // The overlay as the editor fills it: the code, then the code field shown.
    struct SharedOverlay
    {
        explicit SharedOverlay (const juce::String& code)
        {
            overlay.setCode (code);
        }

        // Text fields are found by position: index 0 is the read-only code field and index 1 the
        // name field, as the layout test's read-only check on the code field bears out.
        juce::TextEditor& codeField()   { return textFieldOf (overlay, 0); }
        juce::TextEditor& nameField()   { return textFieldOf (overlay, 1); }

        void press (const juce::String& buttonText)
        {
            buttonWithText (overlay, buttonText).triggerClick();
            // Delivering posted messages here lets the checks after a press see the clipboard,
            // links and messages the click caused.
            EXPECT_TRUE (deliverPostedMessages());
        }

        // The second argument is the product name that the expected mail subject and body quote.
        SharePresetOverlay overlay { "SHARE PRESET", "WQX Velunor" };
    };

    // The query parameters of a link, percent escapes decoded independently of the framework.
    // The overlay's painted text, without the blanks (which draw no glyphs).
    juce::String paintedText (SharePresetOverlay& overlay)
    {
        // Paints into a recording of the overlay's own size and joins every text run in drawing
        // order; callers compare the result against text passed through withoutBlanks.
        const auto recording = recordDrawing (overlay.getWidth(), overlay.getHeight(),
                                              [&overlay] (juce::Graphics& g) { overlay.paint (g); });
        juce::String text;

        for (const auto& run : recording->getTextRuns())
            text << run.text;

        return text;
    }

    juce::String withoutBlanks (const juce::String& text)
    {
        return text.removeCharacters (" ");
    }

    // Splits the part after the first '?' on '&', takes the text after '=' as the value and turns
    // each %XX into the byte it encodes, leaving '+' as it is. A pair without '=' gives the whole
    // pair as both key and value, because npos + 1 wraps to 0. A repeated key keeps its last
    // value.
    std::map<std::string, std::string> decodeQuery (const std::string& link)
    {
        std::map<std::string, std::string> parameters;
        const auto question = link.find ('?');

        if (question == std::string::npos)
            return parameters;

        std::istringstream query (link.substr (question + 1));
        std::string pair;

        while (std::getline (query, pair, '&'))
        {
            const auto equals = pair.find ('=');
            const auto encoded = pair.substr (equals + 1);
            std::string value;

            for (size_t i = 0; i < encoded.size(); ++i)
            {
                if (encoded[i] == '%' && i + 2 < encoded.size())
                {
                    value += static_cast<char> (std::stoi (encoded.substr (i + 1, 2), nullptr, 16));
                    // Skips the two hex digits just consumed: "%20" adds one space and moves i
                    // past "20".
                    i += 2;
                }
                else
                {
                    value += encoded[i];
                }
            }

            parameters[pair.substr (0, equals)] = value;
        }

        return parameters;
    }
}

// The expected codes show the name attribute placed first after the element name, quoted exactly
// as typed, and dropped entirely when the name is emptied. The code field and buildShareCode must
// agree after every step.
TEST (SharePresetOverlayTest, NameInsertsReplacesAndRemovesOnlyThePresetNameAttribute)
{
    const struct
    {
        const char* name;
        juce::String shown;
    } steps[] {
        { "Kick", "<WQXVelunor _preset_name=\"Kick\" a=\"1\" b=\"2\"/>" },
        { "Kick 2", "<WQXVelunor _preset_name=\"Kick 2\" a=\"1\" b=\"2\"/>" },
        { "", plainCode },
        { " x ", "<WQXVelunor _preset_name=\" x \" a=\"1\" b=\"2\"/>" },     // blanks kept as typed
        { "(soft) -3,+1", "<WQXVelunor _preset_name=\"(soft) -3,+1\" a=\"1\" b=\"2\"/>" },
        { "", plainCode },
    };

    SharedOverlay shared (plainCode);
    EXPECT_EQ (shared.codeField().getText(), plainCode);
    EXPECT_TRUE (shared.nameField().isEmpty());

    // All steps run on one overlay, so each starts from the previous state: "Kick 2" must replace
    // "Kick" rather than add a second attribute, and the empty rows must remove whatever name was
    // there.
    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.name);
        typeInto (shared.nameField(), step.name);
        EXPECT_EQ (shared.codeField().getText(), step.shown);
        EXPECT_EQ (shared.overlay.buildShareCode(), step.shown);
    }
}

TEST (SharePresetOverlayTest, ACodeThatAlreadyNamesAPresetHasThatNameReplacedOrRemoved)
{
    const juce::String named ("<WQXVelunor _preset_name=\"Old\" a=\"1\"/>");

    for (const auto& [name, built] : { std::pair<const char*, const char*> { "New", "<WQXVelunor _preset_name=\"New\" a=\"1\"/>" },
                                       std::pair<const char*, const char*> { "", "<WQXVelunor a=\"1\"/>" } })
    {
        SharedOverlay shared (named);
        // Typing "x" first means the empty-name row empties a field that held text, so it
        // exercises removing the attribute the code arrived with.
        typeInto (shared.nameField(), "x");
        typeInto (shared.nameField(), name);
        EXPECT_EQ (shared.overlay.buildShareCode(), built) << name;
    }
}

TEST (SharePresetOverlayTest, CopyHighlightsTheCodeAndPutsItOnTheClipboard)
{
    FakeDesktopServices desktop;
    SharedOverlay shared (plainCode);
    OverlayMessages messages (shared.overlay);
    typeInto (shared.nameField(), "Kick");

    shared.press ("Copy to Clipboard");

    EXPECT_EQ (desktop.clipboard, "<WQXVelunor _preset_name=\"Kick\" a=\"1\" b=\"2\"/>");
    // The highlighted range runs from 0 to the total character count, so the whole code is
    // selected.
    EXPECT_EQ (shared.codeField().getHighlightedRegion(), juce::Range<int> (0, shared.codeField().getTotalNumChars()));
    EXPECT_TRUE (messages.get().empty()) << "the overlay stays open";
}

TEST (SharePresetOverlayTest, MailCarriesTheSubjectAndTheCodeInItsBody)
{
    FakeDesktopServices desktop;
    SharedOverlay shared (plainCode);
    OverlayMessages messages (shared.overlay);
    typeInto (shared.nameField(), "Kick 2");

    shared.press ("Share via e-mail");

    ASSERT_EQ (desktop.openedLinks.size(), 1u);
    const auto link = desktop.openedLinks[0].toStdString();
    const auto parameters = decodeQuery (link);

    // The link has no recipient, and every blank, newline, quote and angle bracket must be
    // percent-encoded; decodeQuery then recovers the exact subject and body text.
    EXPECT_EQ (link.rfind ("mailto:?", 0), 0u) << link;
    EXPECT_EQ (link.find_first_of (" \n\"<>"), std::string::npos) << link;
    ASSERT_EQ (parameters.size(), 2u);
    EXPECT_EQ (parameters.at ("subject"), "WQX Velunor Preset");
    EXPECT_EQ (parameters.at ("body"),
               "This e-mail contains a WQX Velunor Preset. To load it, just copy and paste the code below into a "
               "WQX Velunor instance.\n\n"
               "-------- copy code below this line --------\n\n"
               "<WQXVelunor _preset_name=\"Kick 2\" a=\"1\" b=\"2\"/>"
               "\n\n-------- copy code above this line --------\n\n\n");

    // A short link reaches the mail program whole: the clipboard is left alone, and the dialog
    // keeps its first line.
    EXPECT_EQ (desktop.clipboardWrites, 0);
    EXPECT_TRUE (messages.get().empty());
    EXPECT_TRUE (paintedText (shared.overlay).startsWith (withoutBlanks (SharePresetOverlay::introText)));
}

TEST (SharePresetOverlayTest, ALinkTooLongForMailProgramsAlsoPutsTheCodeOnTheClipboard)
{
    FakeDesktopServices desktop;
    juce::String code ("<WQXVelunor");

    // Each attribute is 22 + digits + 7 characters, so with the opening and closing parts the code
    // is 1,863 characters before encoding. The ASSERT_GT below guards that the link really exceeds
    // the limit, since the test would prove nothing otherwise.
    for (int i = 0; i < 60; ++i)
        code << " filterEnergyFactorNew" << i << "=\"0.50\"";

    code << "/>";
    SharedOverlay shared (code);
    ASSERT_GT (shared.overlay.getMailLink().toString (true).length(), SharePresetOverlay::maxFullMailLinkLength);

    EXPECT_TRUE (paintedText (shared.overlay).startsWith (withoutBlanks (SharePresetOverlay::introText)));
    shared.press ("Share via e-mail");

    EXPECT_EQ (desktop.openedLinks.size(), 1u);
    // The clipboard holds the code exactly as set, with no name attribute, because no name was
    // typed.
    EXPECT_EQ (desktop.clipboard, code);

    // The dialog tells the user where the whole code is, until the code changes.
    const auto told = withoutBlanks ("The mail may not hold the whole code: it is on the clipboard too, paste it into the mail.");
    EXPECT_TRUE (paintedText (shared.overlay).startsWith (told)) << paintedText (shared.overlay);
    EXPECT_TRUE (shared.overlay.isCodeOnClipboardShown());

    // Typing a name changes the code, which clears the notice and brings the intro text back.
    typeInto (shared.nameField(), "K");
    EXPECT_FALSE (shared.overlay.isCodeOnClipboardShown());
    EXPECT_TRUE (paintedText (shared.overlay).startsWith (withoutBlanks (SharePresetOverlay::introText)));
}

TEST (SharePresetOverlayTest, ReturnKeyInTheNameFieldDoesNothing)
{
    FakeDesktopServices desktop;
    SharedOverlay shared (plainCode);
    OverlayMessages messages (shared.overlay);
    typeInto (shared.nameField(), "Kick");

    // Return must not act as a default button: no close message, no opened link, no clipboard
    // write, and the typed name stays.
    pressReturn (shared.nameField());

    EXPECT_TRUE (messages.get().empty());
    EXPECT_TRUE (desktop.openedLinks.empty());
    EXPECT_EQ (desktop.clipboardWrites, 0);
    EXPECT_EQ (shared.nameField().getText(), "Kick");
}

// The expected bounds are fixed pixel values, not computed from the scale, so the rounding of each
// size is pinned down: the 370 height becomes 463 at 1.25 (462.5) and 555 at 1.5.
TEST (SharePresetOverlayTest, LayoutAtTheThreeScales)
{
    using Box = juce::Rectangle<int>;

    const struct
    {
        float scale;
        int width, height;
        Box name, copy, email, code;
    } cases[] {
        { 1.0f, 440, 370, { 15, 75, 410, 20 }, { 15, 329, 197, 26 }, { 227, 329, 197, 26 }, { 12, 104, 416, 215 } },
        { 1.25f, 550, 463, { 19, 94, 512, 25 }, { 19, 412, 247, 33 }, { 285, 412, 247, 33 }, { 15, 130, 520, 269 } },
        { 1.5f, 660, 555, { 23, 113, 615, 30 }, { 23, 493, 296, 39 }, { 342, 493, 296, 39 }, { 18, 156, 624, 323 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        SharedOverlay shared (plainCode);
        shared.overlay.setScale (c.scale);

        EXPECT_EQ (shared.overlay.getWidth(), c.width);
        EXPECT_EQ (shared.overlay.getHeight(), c.height);
        EXPECT_EQ (shared.nameField().getBounds(), c.name);
        EXPECT_EQ (buttonWithText (shared.overlay, "Copy to Clipboard").getBounds(), c.copy);
        EXPECT_EQ (buttonWithText (shared.overlay, "Share via e-mail").getBounds(), c.email);
        EXPECT_EQ (shared.codeField().getBounds(), c.code);
        // The code font grows linearly: 13, 16.25 and 19.5 at the three scales.
        EXPECT_FLOAT_EQ (shared.codeField().getFont().getHeight(), 13.0f * c.scale);
        EXPECT_TRUE (shared.codeField().isReadOnly());
    }
}
