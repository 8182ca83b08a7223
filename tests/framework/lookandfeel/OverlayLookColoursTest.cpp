/*
 * Checks the colour tables of the overlay looks against one another and against the framework's
 * own look. The first test compares id sets. The custom look's table gives the 98 shared ids, and
 * isOfAnUnshownClass trims them to 79. Each look's getColourTable must then hold exactly one of
 * those two sets. The second test builds each look and a neighbour look through make factories and
 * reads findColour for every shared id; the two must differ in exactly the ids of a Changes list,
 * at the listed values. The third spot-checks a few values that appear on screen, and ids that no
 * table sets.
 */
#include "framework/lookandfeel/LfTextEditor.h"
#include "framework/lookandfeel/LookAndFeelContextMenu.h"
#include "framework/lookandfeel/LookAndFeelCustom.h"
#include "framework/lookandfeel/LookAndFeelOverlay.h"
#include "framework/lookandfeel/LookAndFeelOverlayButton.h"
#include "framework/lookandfeel/LookAndFeelToolbar.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace
{
    using Changes = std::vector<ColourEntry>;

    // The colours a text field's look gives differently from the overlay look.
    const Changes textFieldChanges {
        { 0x1000100, 0xffffffff }, { 0x1000101, 0xffffffff }, { 0x1000200, 0xffe3e3e3 }, { 0x1000201, 0xff111111 },
        { 0x1000203, 0xff111111 }, { 0x1000207, 0x50000000 }, { 0x1000204, 0xff111111 }, { 0x1000281, 0xff111111 },
        { 0x1001300, 0xffffffff }, { 0x1001310, 0x7fffffff }, { 0x1001312, 0x66000000 }, { 0x1001600, 0x20000000 },
        { 0x1001810, 0xff000000 }, { 0x1001820, 0xff666666 },
    };

    // The help bubble's: those without the label's, with black editor text.
    const Changes bubbleChanges {
        { 0x1000100, 0xffffffff }, { 0x1000101, 0xffffffff }, { 0x1000200, 0xffe3e3e3 }, { 0x1000201, 0xff000000 },
        { 0x1000203, 0xff111111 }, { 0x1000207, 0x50000000 }, { 0x1000204, 0xff111111 },
        { 0x1001300, 0xffffffff }, { 0x1001310, 0x7fffffff }, { 0x1001312, 0x66000000 }, { 0x1001600, 0x20000000 },
        { 0x1001810, 0xff000000 }, { 0x1001820, 0xff666666 },
    };

    // The toolbar look's colours that differ from the overlay look's; the second test pins this
    // list at 27 entries.
    const Changes toolbarChanges {
        { 0x1000100, 0xff666666 }, { 0x1000101, 0xffffffff }, { 0x1000103, 0xffffffff }, { 0x1000102, 0xffffffff },
        { 0x1006501, 0xffffffff }, { 0x1000200, 0xffffffff }, { 0x1000201, 0xff000000 }, { 0x1000202, 0xff000000 },
        { 0x1000203, 0xffffffff }, { 0x1000206, 0xff666666 }, { 0x1000207, 0x38000000 }, { 0x1000281, 0xffffffff },
        { 0x1000400, 0xffffffff }, { 0x1000700, 0xff323232 }, { 0x1000c00, 0x99808080 }, { 0x100e403, 0x99808080 },
        { 0x1002810, 0x99808080 }, { 0x1001300, 0xff666666 }, { 0x1001310, 0x7fffffff }, { 0x1001312, 0x66000000 },
        { 0x1001600, 0xff000000 }, { 0x1001700, 0x99808080 }, { 0x1001810, 0xff000000 }, { 0x1001820, 0xff666666 },
        { 0x1003210, 0x20000000 }, { 0x1000540, 0xff000000 }, { 0x1004502, 0xff000000 },
    };

    // The context menu's white table against the overlay's.
    const Changes contextMenuChanges {
        { 0x1000100, 0xffffffff }, { 0x1000101, 0xffffffff }, { 0x1000103, 0xffffffff }, { 0x1000102, 0xffffffff },
        { 0x1006501, 0xffffffff }, { 0x1000200, 0xffe0e0e0 }, { 0x1000201, 0xff000000 }, { 0x1000202, 0xffaaaaaa },
        { 0x1000207, 0x38000000 }, { 0x1000281, 0xffffffff }, { 0x1000400, 0xffffffff }, { 0x1000700, 0xffffffff },
        { 0x1000600, 0xff000000 }, { 0x1000601, 0xff000000 }, { 0x1000800, 0xff000000 }, { 0x1000900, 0xffe0e0e0 },
        { 0x1000c00, 0xb2808080 }, { 0x100e403, 0xb2808080 }, { 0x1002810, 0xb2808080 }, { 0x1001300, 0xffffffff },
        { 0x1001310, 0x7fffffff }, { 0x1001312, 0x66000000 }, { 0x1001600, 0xffaaaaaa }, { 0x1001700, 0xb2808080 },
        { 0x1001810, 0xff000000 }, { 0x1001820, 0xff666666 }, { 0x1000540, 0xffaaaaaa }, { 0x1004502, 0xffaaaaaa },
    };

    // The overlay-button look against the context-menu look.
    const Changes overlayButtonChanges {
        { 0x1006501, 0xff000000 }, { 0x1000200, 0xffffffff }, { 0x1000202, 0xff000000 }, { 0x1000203, 0xffffffff },
        { 0x1000206, 0xffffffff }, { 0x1000281, 0xff000000 }, { 0x1000700, 0xff383838 }, { 0x1000600, 0xffffffff },
        { 0x1000601, 0x66ffffff }, { 0x1000800, 0xffffffff }, { 0x1000900, 0x99222222 }, { 0x1000c00, 0x99808080 },
        { 0x100e403, 0x99808080 }, { 0x1002810, 0x99808080 }, { 0x1001600, 0xff000000 }, { 0x1001700, 0x99808080 },
        { 0x1000540, 0xff000000 }, { 0x1004502, 0xff000000 },
    };

    // A set, so duplicate rows collapse into one id; the first test relies on this to spot a
    // repeated row by comparing the set's size with the table's size.
    std::set<int> idsOf (const ColourTable& table)
    {
        std::set<int> ids;

        for (const auto& entry : table)
            ids.insert (entry.id);

        return ids;
    }

    // Lasso, MIDI keyboard, code editor, colour selector and key-mapping editor: classes no
    // overlay shows.
    bool isOfAnUnshownClass (int id)
    {
        // Each mask clears the low bits that number the members of one class, so a single compare
        // matches the whole class: ~0xf covers 16 ids and ~0xff covers 256. For example, 0x1005003
        // & ~0xff gives 0x1005000, so that id counts as unshown. By contrast, 0x1000540 & ~0xf
        // stays 0x1000540, which is not 0x1000440, so that id is kept.
        return (id & ~0xf) == 0x1000440 || (id & ~0xff) == 0x1005000 || (id & ~0xff) == 0x1004500
            || (id & ~0xf) == 0x1007000 || (id & ~0xf) == 0x100ad00;
    }

    // Returns a factory rather than a look, so the const case array holds no look objects; each
    // case builds fresh instances only when it runs.
    template <typename Look>
    std::function<std::unique_ptr<juce::LookAndFeel>()> make()
    {
        return [] { return std::make_unique<Look>(); };
    }
}

TEST (OverlayLookColoursTest, EveryTableSetsTheSharedRowsOnceEach)
{
    // Every look of the system sets the same 98 colour ids; the check-box and bubble tables
    // leave out the 19 rows of classes no overlay shows.
    const auto shared = idsOf (LookAndFeelCustom::getColourTable());
    // Asserted first, so a row added to or dropped from the custom table stops the test here
    // instead of making every case below report a mismatch.
    ASSERT_EQ (shared.size(), 98u);

    std::set<int> withoutUnshown;

    for (const int id : shared)
        if (! isOfAnUnshownClass (id))
            withoutUnshown.insert (id);

    // 98 shared ids minus the 19 ids the masks match; a change to a mask shows up here at once.
    ASSERT_EQ (withoutUnshown.size(), 79u);

    // Each case pairs a look's table with the id set it must equal: the full 98 ids, or the
    // trimmed 79 for the check-box and bubble tables.
    const struct
    {
        const char* name;
        const ColourTable& table;
        const std::set<int>& ids;
    } cases[] {
        { "overlay", LookAndFeelOverlay::getColourTable(), shared },
        { "context menu", LookAndFeelContextMenu::getColourTable(), shared },
        { "overlay button", LookAndFeelOverlayButton::getColourTable(), shared },
        { "text editor", LfTextEditor::getColourTable(), shared },
        { "toolbar", LookAndFeelToolbar::getColourTable(), shared },
        { "check box", LookAndFeelOverlayCheckbox::getColourTable(), withoutUnshown },
        { "bubble", LfBubbleTextEditor::getColourTable(), withoutUnshown },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Equal sizes together with equal sets mean every expected id appears exactly once,
        // because a duplicate row would make the table larger than its set.
        EXPECT_EQ (c.table.size(), c.ids.size());
        EXPECT_EQ (idsOf (c.table), c.ids);
    }
}

// Each look is compared with a neighbour look over every shared id. A case with an empty list must
// match its neighbour on every row; the big label's neighbour is the framework's LookAndFeel_V4
// itself.
TEST (OverlayLookColoursTest, EachLookDiffersFromItsNeighbourInItsListedColoursOnly)
{
    const struct
    {
        const char* name;
        std::function<std::unique_ptr<juce::LookAndFeel>()> look, neighbour;
        const Changes& changes;
    } cases[] {
        { "text editor vs overlay", make<LfTextEditor>(), make<LookAndFeelOverlay>(), textFieldChanges },
        { "check box vs overlay", make<LookAndFeelOverlayCheckbox>(), make<LookAndFeelOverlay>(), textFieldChanges },
        { "bubble vs overlay", make<LfBubbleTextEditor>(), make<LookAndFeelOverlay>(), bubbleChanges },
        { "toolbar vs overlay", make<LookAndFeelToolbar>(), make<LookAndFeelOverlay>(), toolbarChanges },
        { "context menu vs overlay", make<LookAndFeelContextMenu>(), make<LookAndFeelOverlay>(), contextMenuChanges },
        { "overlay button vs context menu", make<LookAndFeelOverlayButton>(), make<LookAndFeelContextMenu>(), overlayButtonChanges },
        { "symbol vs overlay", make<LookAndFeelOverlaySymbol>(), make<LookAndFeelOverlay>(), {} },
        { "state A vs toolbar", make<LookAndFeelToolbarAB>(), make<LookAndFeelToolbar>(), {} },
        { "state B vs toolbar", make<LookAndFeelToolbarBA>(), make<LookAndFeelToolbar>(), {} },
        { "toolbar symbol vs toolbar", make<LookAndFeelToolbarSymbol>(), make<LookAndFeelToolbar>(), {} },
        { "big label vs the framework's", make<LookAndFeelBigLabel>(), make<juce::LookAndFeel_V4>(), {} },
    };

    // Pins each list's length, so an entry removed from a list and from its look at the same time
    // still fails.
    EXPECT_EQ (textFieldChanges.size(), 14u);
    EXPECT_EQ (bubbleChanges.size(), 13u);
    EXPECT_EQ (toolbarChanges.size(), 27u);
    EXPECT_EQ (overlayButtonChanges.size(), 18u);
    EXPECT_EQ (contextMenuChanges.size(), 28u);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Fresh instances for each case, destroyed at the end of the iteration, so one case's look
        // cannot affect the next.
        const auto look = c.look();
        const auto neighbour = c.neighbour();
        int differences = 0;

        for (const auto& row : LookAndFeelCustom::getColourTable())
        {
            // A linear search of this case's list for the row's id; when nothing matches, the row
            // must keep the neighbour's colour.
            const auto changed = std::find_if (c.changes.begin(), c.changes.end(),
                                               [&row] (const ColourEntry& e) { return e.id == row.id; });
            // For example, in "text editor vs overlay", row 0x1000200 is listed, so 0xffe3e3e3 is
            // expected. Row 0x1000700 is not listed, so the overlay's own value is expected,
            // 0xff383838 per the third test.
            const auto expected = changed != c.changes.end() ? changed->argb : neighbour->findColour (row.id).getARGB();

            // The hex id streamed after the check names the failing row in the output.
            EXPECT_EQ (look->findColour (row.id).getARGB(), expected) << juce::String::toHexString (row.id);

            // Counted apart from the check above. A listed value equal to the neighbour's passes
            // that check but leaves this count one short. So does an id listed twice, or a listed
            // id that is absent from the shared table, and any of these fails the count below.
            if (look->findColour (row.id) != neighbour->findColour (row.id))
                ++differences;
        }

        // Every listed colour is a real difference.
        EXPECT_EQ (differences, static_cast<int> (c.changes.size()));
    }
}

TEST (OverlayLookColoursTest, TheOverlayFamilyShowsItsMenusAndWindowsInItsOwnColours)
{
    // A few values of each reference table that reach the screen.
    LookAndFeelOverlay overlay;
    LookAndFeelContextMenu menu;

    // The overlay's popup menu is dark with a translucent highlight, while the context menu
    // checked below is white with black text.
    EXPECT_EQ (overlay.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xff383838u);
    EXPECT_EQ (overlay.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0x99222222u);
    EXPECT_EQ (overlay.findColour (juce::TextEditor::backgroundColourId).getARGB(), 0xfff2f2f2u);
    EXPECT_EQ (overlay.findColour (juce::TooltipWindow::outlineColourId).getARGB(), 0x4c000000u);
    EXPECT_EQ (overlay.findColour (juce::Label::textWhenEditingColourId).getARGB(), 0xff000000u);

    EXPECT_EQ (menu.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0xffffffffu);
    EXPECT_EQ (menu.findColour (juce::PopupMenu::textColourId).getARGB(), 0xff000000u);
    EXPECT_EQ (menu.findColour (juce::PopupMenu::highlightedBackgroundColourId).getARGB(), 0xffe0e0e0u);

    // Ids the tables do not name keep the framework's values.
    juce::LookAndFeel_V4 framework;

    // These ids sit outside every table. Equality with a freshly built LookAndFeel_V4 shows that
    // neither look overrides them.
    for (const int id : std::initializer_list<int> { juce::ToggleButton::tickColourId, juce::DocumentWindow::textColourId,
                                                     juce::ScrollBar::trackColourId })
    {
        // Compares juce::Colour objects directly instead of their ARGB values; the result is the
        // same, only the failure output differs.
        EXPECT_EQ (overlay.findColour (id), framework.findColour (id));
        EXPECT_EQ (menu.findColour (id), framework.findColour (id));
    }
}
