/*
 * Pins the colour tables of the overlay looks and the custom looks as literal rows, then checks
 * that each look built reports every row exactly. overlayTable and customTable hold the same 98
 * framework ids with different values. checkboxChanges holds 14 replacements applied on top of
 * overlayTable, the same ids and values as the text-field list in the overlay colours test. asMap
 * and namesOf turn a table into id-keyed maps, and expectColours reads findColour for every key
 * and prints the row's name when a value differs. The first test checks the tables themselves, so
 * the look tests that follow compare against tables known to be complete and free of duplicates.
 */
#include "framework/lookandfeel/LfTextEditor.h"
#include "framework/lookandfeel/LookAndFeelCustom.h"
#include "framework/lookandfeel/LookAndFeelCustomSymbol.h"
#include "framework/lookandfeel/LookAndFeelGRSlider.h"
#include "framework/lookandfeel/LookAndFeelOverlay.h"
#include "framework/lookandfeel/LookAndFeelVelunor.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>

// The colour tables of the overlay and custom looks, every row written out here from the looks'
// design tables (colour id, then ARGB), not taken from the code: each look built must show
// exactly these values.
namespace
{
    // One row of a pinned table. id is the framework colour id passed to findColour, and argb is
    // the exact 0xAARRGGBB value that getARGB must return.
    struct PinnedColour
    {
        // Used only in failure messages, printed next to the hex id so a failing row can be read
        // without looking the id up.
        const char* name;
        // The key for both asMap and namesOf, so it must be unique within a table; a repeated id
        // would let the later row silently replace the earlier one.
        int id;
        // Compared bit for bit, so 0x00000000 (fully transparent) and 0xff000000 (opaque black)
        // are different rows even though both have zero colour channels.
        juce::uint32 argb;
    };

    // The overlay look: the reference table of the overlay family.
    const PinnedColour overlayTable[] {
        { "TextButton::buttonColourId", 0x1000100, 0xff111111u },
        { "TextButton::buttonOnColourId", 0x1000101, 0xff111111u },
        { "TextButton::textColourOnId", 0x1000103, 0xff111111u },
        { "TextButton::textColourOffId", 0x1000102, 0xff111111u },
        { "ToggleButton::textColourId", 0x1006501, 0xff000000u },
        { "TextEditor::backgroundColourId", 0x1000200, 0xfff2f2f2u },
        { "TextEditor::textColourId", 0x1000201, 0xff222222u },
        { "TextEditor::highlightColourId", 0x1000202, 0x20000000u },
        { "TextEditor::highlightedTextColourId", 0x1000203, 0xff000000u },
        { "TextEditor::outlineColourId", 0x1000205, 0x00000000u },
        { "TextEditor::focusedOutlineColourId", 0x1000206, 0x00000000u },
        { "TextEditor::shadowColourId", 0x1000207, 0x30000000u },
        { "CaretComponent::caretColourId", 0x1000204, 0xff000000u },
        { "Label::backgroundColourId", 0x1000280, 0x00000000u },
        { "Label::textColourId", 0x1000281, 0xff000000u },
        { "Label::outlineColourId", 0x1000282, 0x00000000u },
        { "ScrollBar::backgroundColourId", 0x1000300, 0x00000000u },
        { "ScrollBar::thumbColourId", 0x1000400, 0xaa222222u },
        { "TreeView::linesColourId", 0x1000501, 0x4c000000u },
        { "TreeView::backgroundColourId", 0x1000500, 0x00000000u },
        { "TreeView::dragAndDropIndicatorColourId", 0x1000502, 0x80ff0000u },
        { "PopupMenu::backgroundColourId", 0x1000700, 0xff383838u },
        { "PopupMenu::textColourId", 0x1000600, 0xffffffffu },
        { "PopupMenu::headerTextColourId", 0x1000601, 0x66ffffffu },
        { "PopupMenu::highlightedTextColourId", 0x1000800, 0xffffffffu },
        { "PopupMenu::highlightedBackgroundColourId", 0x1000900, 0x99222222u },
        { "ComboBox::buttonColourId", 0x1000d00, 0xffbbbbffu },
        { "ComboBox::outlineColourId", 0x1000c00, 0x00000000u },
        { "ComboBox::textColourId", 0x1000a00, 0xffffffffu },
        { "ComboBox::backgroundColourId", 0x1000b00, 0xff000000u },
        { "ComboBox::arrowColourId", 0x1000e00, 0x99000000u },
        { "TextPropertyComponent::backgroundColourId", 0x100e401, 0xffffffffu },
        { "TextPropertyComponent::textColourId", 0x100e402, 0xff000000u },
        { "TextPropertyComponent::outlineColourId", 0x100e403, 0x00000000u },
        { "ListBox::backgroundColourId", 0x1002800, 0xffffffffu },
        { "ListBox::outlineColourId", 0x1002810, 0x00000000u },
        { "ListBox::textColourId", 0x1002820, 0xff000000u },
        { "Slider::backgroundColourId", 0x1001200, 0x00000000u },
        { "Slider::thumbColourId", 0x1001300, 0x00000000u },
        { "Slider::trackColourId", 0x1001310, 0x00ffffffu },
        { "Slider::rotarySliderFillColourId", 0x1001311, 0x7f0000ffu },
        { "Slider::rotarySliderOutlineColourId", 0x1001312, 0x00000000u },
        { "Slider::textBoxTextColourId", 0x1001400, 0xff000000u },
        { "Slider::textBoxBackgroundColourId", 0x1001500, 0xffffffffu },
        { "Slider::textBoxHighlightColourId", 0x1001600, 0x00000000u },
        { "Slider::textBoxOutlineColourId", 0x1001700, 0x00000000u },
        { "ResizableWindow::backgroundColourId", 0x1005700, 0xff777777u },
        { "AlertWindow::backgroundColourId", 0x1001800, 0xffedededu },
        { "AlertWindow::textColourId", 0x1001810, 0xff111111u },
        { "AlertWindow::outlineColourId", 0x1001820, 0xffffffffu },
        { "ProgressBar::backgroundColourId", 0x1001900, 0xffeeeeeeu },
        { "ProgressBar::foregroundColourId", 0x1001a00, 0xffaaaaeeu },
        { "TooltipWindow::backgroundColourId", 0x1001b00, 0xffffffffu },
        { "TooltipWindow::textColourId", 0x1001c00, 0xff000000u },
        { "TooltipWindow::outlineColourId", 0x1001c10, 0x4c000000u },
        { "TabbedComponent::backgroundColourId", 0x1005800, 0x00000000u },
        { "TabbedComponent::outlineColourId", 0x1005801, 0xff777777u },
        { "TabbedButtonBar::tabOutlineColourId", 0x1005812, 0x80000000u },
        { "TabbedButtonBar::frontOutlineColourId", 0x1005814, 0x90000000u },
        { "Toolbar::backgroundColourId", 0x1003200, 0xfff6f8f9u },
        { "Toolbar::separatorColourId", 0x1003210, 0x4c000000u },
        { "Toolbar::buttonMouseOverBackgroundColourId", 0x1003220, 0x4c0000ffu },
        { "Toolbar::buttonMouseDownBackgroundColourId", 0x1003230, 0x800000ffu },
        { "Toolbar::labelTextColourId", 0x1003240, 0xff000000u },
        { "Toolbar::editingModeOutlineColourId", 0x1003250, 0xffff0000u },
        { "DrawableButton::textColourId", 0x1004010, 0xff000000u },
        { "DrawableButton::textColourOnId", 0x1004013, 0xff000000u },
        { "DrawableButton::backgroundColourId", 0x1004011, 0x00000000u },
        { "DrawableButton::backgroundOnColourId", 0x1004012, 0xaabbbbffu },
        { "HyperlinkButton::textColourId", 0x1001f00, 0xcc1111eeu },
        { "GroupComponent::outlineColourId", 0x1005400, 0x66000000u },
        { "GroupComponent::textColourId", 0x1005410, 0xff000000u },
        { "BubbleComponent::backgroundColourId", 0x1000af0, 0xeeeeeebbu },
        { "BubbleComponent::outlineColourId", 0x1000af1, 0x77000000u },
        { "DirectoryContentsDisplayComponent::highlightColourId", 0x1000540, 0x20000000u },
        { "DirectoryContentsDisplayComponent::textColourId", 0x1000541, 0xff000000u },
        { "Label::textWhenEditingColourId", 0x1000284, 0xff000000u },
        { "LassoComponent::lassoFillColourId", 0x1000440, 0x66ddddddu },
        { "LassoComponent::lassoOutlineColourId", 0x1000441, 0x99111111u },
        { "MidiKeyboardComponent::whiteNoteColourId", 0x1005000, 0xffffffffu },
        { "MidiKeyboardComponent::blackNoteColourId", 0x1005001, 0xff000000u },
        { "MidiKeyboardComponent::keySeparatorLineColourId", 0x1005002, 0x66000000u },
        { "MidiKeyboardComponent::mouseOverKeyOverlayColourId", 0x1005003, 0x80ffff00u },
        { "MidiKeyboardComponent::keyDownOverlayColourId", 0x1005004, 0xffb6b600u },
        { "MidiKeyboardComponent::textLabelColourId", 0x1005005, 0xff000000u },
        { "MidiKeyboardComponent::upDownButtonBackgroundColourId", 0x1005006, 0xffd3d3d3u },
        { "MidiKeyboardComponent::upDownButtonArrowColourId", 0x1005007, 0xff000000u },
        { "CodeEditorComponent::backgroundColourId", 0x1004500, 0xffffffffu },
        { "CodeEditorComponent::highlightColourId", 0x1004502, 0x20000000u },
        { "CodeEditorComponent::defaultTextColourId", 0x1004503, 0xff000000u },
        { "CodeEditorComponent::lineNumberBackgroundId", 0x1004504, 0x44999999u },
        { "CodeEditorComponent::lineNumberTextId", 0x1004505, 0x44000000u },
        { "ColourSelector::backgroundColourId", 0x1007000, 0xffe5e5e5u },
        { "ColourSelector::labelTextColourId", 0x1007001, 0xffffffffu },
        { "KeyMappingEditorComponent::backgroundColourId", 0x100ad00, 0x00000000u },
        { "KeyMappingEditorComponent::textColourId", 0x100ad01, 0xff000000u },
        { "FileSearchPathListComponent::backgroundColourId", 0x1004100, 0xffffffffu },
        { "FileChooserDialogBox::titleTextColourId", 0x1000850, 0xff000000u },
    };

    // The check-box look: the overlay table with these values changed.
    const PinnedColour checkboxChanges[] {
        { "TextButton::buttonColourId", 0x1000100, 0xffffffffu },
        { "TextButton::buttonOnColourId", 0x1000101, 0xffffffffu },
        { "TextEditor::backgroundColourId", 0x1000200, 0xffe3e3e3u },
        { "TextEditor::textColourId", 0x1000201, 0xff111111u },
        { "TextEditor::highlightedTextColourId", 0x1000203, 0xff111111u },
        { "TextEditor::shadowColourId", 0x1000207, 0x50000000u },
        { "CaretComponent::caretColourId", 0x1000204, 0xff111111u },
        { "Label::textColourId", 0x1000281, 0xff111111u },
        { "Slider::thumbColourId", 0x1001300, 0xffffffffu },
        { "Slider::trackColourId", 0x1001310, 0x7fffffffu },
        { "Slider::rotarySliderOutlineColourId", 0x1001312, 0x66000000u },
        { "Slider::textBoxHighlightColourId", 0x1001600, 0x20000000u },
        { "AlertWindow::textColourId", 0x1001810, 0xff000000u },
        { "AlertWindow::outlineColourId", 0x1001820, 0xff666666u },
    };

    // The custom look of the product editor (its own controls).
    const PinnedColour customTable[] {
        { "TextButton::buttonColourId", 0x1000100, 0xff3d454cu },
        { "TextButton::buttonOnColourId", 0x1000101, 0xff99ccffu },
        { "TextButton::textColourOnId", 0x1000103, 0xe6ffffffu },
        { "TextButton::textColourOffId", 0x1000102, 0xe67a8999u },
        { "ToggleButton::textColourId", 0x1006501, 0xffffffffu },
        { "TextEditor::backgroundColourId", 0x1000200, 0xff141414u },
        { "TextEditor::textColourId", 0x1000201, 0xffffffffu },
        { "TextEditor::highlightColourId", 0x1000202, 0xff606060u },
        { "TextEditor::highlightedTextColourId", 0x1000203, 0xffffffffu },
        { "TextEditor::outlineColourId", 0x1000205, 0x00000000u },
        { "TextEditor::focusedOutlineColourId", 0x1000206, 0xffffcc99u },
        { "TextEditor::shadowColourId", 0x1000207, 0x38000000u },
        { "CaretComponent::caretColourId", 0x1000204, 0xffaaaaaau },
        { "Label::backgroundColourId", 0x1000280, 0xff141414u },
        { "Label::textColourId", 0x1000281, 0xffffffffu },
        { "Label::outlineColourId", 0x1000282, 0x00000000u },
        { "Label::textWhenEditingColourId", 0x1000284, 0xffffffffu },
        { "ScrollBar::backgroundColourId", 0x1000300, 0x00000000u },
        { "ScrollBar::thumbColourId", 0x1000400, 0xff656565u },
        { "TreeView::linesColourId", 0x1000501, 0x4c000000u },
        { "TreeView::backgroundColourId", 0x1000500, 0x00000000u },
        { "TreeView::dragAndDropIndicatorColourId", 0x1000502, 0x80ff0000u },
        { "PopupMenu::backgroundColourId", 0x1000700, 0xff36383au },
        { "PopupMenu::textColourId", 0x1000600, 0xfff0f0f0u },
        { "PopupMenu::headerTextColourId", 0x1000601, 0xfff0f0f0u },
        { "PopupMenu::highlightedTextColourId", 0x1000800, 0xfff0f0f0u },
        { "PopupMenu::highlightedBackgroundColourId", 0x1000900, 0xff404245u },
        { "ComboBox::buttonColourId", 0x1000d00, 0xff3d454cu },
        { "ComboBox::outlineColourId", 0x1000c00, 0xb2808080u },
        { "ComboBox::textColourId", 0x1000a00, 0xffffffffu },
        { "ComboBox::backgroundColourId", 0x1000b00, 0x45000000u },
        { "ComboBox::arrowColourId", 0x1000e00, 0x99ffffffu },
        { "TextPropertyComponent::backgroundColourId", 0x100e401, 0xffffffffu },
        { "TextPropertyComponent::textColourId", 0x100e402, 0xff000000u },
        { "TextPropertyComponent::outlineColourId", 0x100e403, 0xb2808080u },
        { "ListBox::backgroundColourId", 0x1002800, 0xffffffffu },
        { "ListBox::outlineColourId", 0x1002810, 0xb2808080u },
        { "ListBox::textColourId", 0x1002820, 0xff000000u },
        { "Slider::backgroundColourId", 0x1001200, 0x00000000u },
        { "Slider::thumbColourId", 0x1001300, 0xffffffffu },
        { "Slider::trackColourId", 0x1001310, 0x80404040u },
        { "Slider::rotarySliderFillColourId", 0x1001311, 0xff4b8699u },
        { "Slider::rotarySliderOutlineColourId", 0x1001312, 0x884b8699u },
        { "Slider::textBoxTextColourId", 0x1001400, 0xffffffffu },
        { "Slider::textBoxBackgroundColourId", 0x1001500, 0xff141414u },
        { "Slider::textBoxHighlightColourId", 0x1001600, 0xff606060u },
        { "Slider::textBoxOutlineColourId", 0x1001700, 0xb2808080u },
        { "ResizableWindow::backgroundColourId", 0x1005700, 0xff777777u },
        { "AlertWindow::backgroundColourId", 0x1001800, 0xffedededu },
        { "AlertWindow::textColourId", 0x1001810, 0xff000000u },
        { "AlertWindow::outlineColourId", 0x1001820, 0xff666666u },
        { "ProgressBar::backgroundColourId", 0x1001900, 0xffeeeeeeu },
        { "ProgressBar::foregroundColourId", 0x1001a00, 0xffaaaaeeu },
        { "TooltipWindow::backgroundColourId", 0x1001b00, 0xffffffffu },
        { "TooltipWindow::textColourId", 0x1001c00, 0xff000000u },
        { "TooltipWindow::outlineColourId", 0x1001c10, 0x4c000000u },
        { "TabbedComponent::backgroundColourId", 0x1005800, 0x00000000u },
        { "TabbedComponent::outlineColourId", 0x1005801, 0xff777777u },
        { "TabbedButtonBar::tabOutlineColourId", 0x1005812, 0x80000000u },
        { "TabbedButtonBar::frontOutlineColourId", 0x1005814, 0x90000000u },
        { "Toolbar::backgroundColourId", 0x1003200, 0xfff6f8f9u },
        { "Toolbar::separatorColourId", 0x1003210, 0x4c000000u },
        { "Toolbar::buttonMouseOverBackgroundColourId", 0x1003220, 0x4c0000ffu },
        { "Toolbar::buttonMouseDownBackgroundColourId", 0x1003230, 0x800000ffu },
        { "Toolbar::labelTextColourId", 0x1003240, 0xff000000u },
        { "Toolbar::editingModeOutlineColourId", 0x1003250, 0xffff0000u },
        { "DrawableButton::textColourId", 0x1004010, 0xff000000u },
        { "DrawableButton::textColourOnId", 0x1004013, 0xff000000u },
        { "DrawableButton::backgroundColourId", 0x1004011, 0x00000000u },
        { "DrawableButton::backgroundOnColourId", 0x1004012, 0xaabbbbffu },
        { "HyperlinkButton::textColourId", 0x1001f00, 0xcc1111eeu },
        { "GroupComponent::outlineColourId", 0x1005400, 0x66000000u },
        { "GroupComponent::textColourId", 0x1005410, 0xff000000u },
        { "BubbleComponent::backgroundColourId", 0x1000af0, 0xeeeeeebbu },
        { "BubbleComponent::outlineColourId", 0x1000af1, 0x77000000u },
        { "DirectoryContentsDisplayComponent::highlightColourId", 0x1000540, 0xff606060u },
        { "DirectoryContentsDisplayComponent::textColourId", 0x1000541, 0xff000000u },
        { "LassoComponent::lassoFillColourId", 0x1000440, 0x66ddddddu },
        { "LassoComponent::lassoOutlineColourId", 0x1000441, 0x99111111u },
        { "MidiKeyboardComponent::whiteNoteColourId", 0x1005000, 0xffffffffu },
        { "MidiKeyboardComponent::blackNoteColourId", 0x1005001, 0xff000000u },
        { "MidiKeyboardComponent::keySeparatorLineColourId", 0x1005002, 0x66000000u },
        { "MidiKeyboardComponent::mouseOverKeyOverlayColourId", 0x1005003, 0x80ffff00u },
        { "MidiKeyboardComponent::keyDownOverlayColourId", 0x1005004, 0xffb6b600u },
        { "MidiKeyboardComponent::textLabelColourId", 0x1005005, 0xff000000u },
        { "MidiKeyboardComponent::upDownButtonBackgroundColourId", 0x1005006, 0xffd3d3d3u },
        { "MidiKeyboardComponent::upDownButtonArrowColourId", 0x1005007, 0xff000000u },
        { "CodeEditorComponent::backgroundColourId", 0x1004500, 0xffffffffu },
        { "CodeEditorComponent::highlightColourId", 0x1004502, 0xff606060u },
        { "CodeEditorComponent::defaultTextColourId", 0x1004503, 0xff000000u },
        { "CodeEditorComponent::lineNumberBackgroundId", 0x1004504, 0x44999999u },
        { "CodeEditorComponent::lineNumberTextId", 0x1004505, 0x44000000u },
        { "ColourSelector::backgroundColourId", 0x1007000, 0xffe5e5e5u },
        { "ColourSelector::labelTextColourId", 0x1007001, 0xffffffffu },
        { "KeyMappingEditorComponent::backgroundColourId", 0x100ad00, 0x00000000u },
        { "KeyMappingEditorComponent::textColourId", 0x100ad01, 0xff000000u },
        { "FileSearchPathListComponent::backgroundColourId", 0x1004100, 0xffffffffu },
        { "FileChooserDialogBox::titleTextColourId", 0x1000850, 0xff000000u },
    };

    // Returns a factory instead of a look, so each case array below can stay const and each look
    // is built only when its case runs.
    template <typename Look>
    std::function<std::unique_ptr<juce::LookAndFeel>()> make()
    {
        // A lambda with no captures; every call default-constructs a new Look and hands back sole
        // ownership of it.
        return [] { return std::make_unique<Look>(); };
    }

    // Builds an id-to-ARGB map. std::map keeps ids in ascending order, so the checks run in id
    // order whatever the row order. The custom table, for instance, lists
    // Label::textWhenEditingColourId much earlier than the overlay table does, and still gives the
    // same key order.
    template <std::size_t n>
    std::map<int, juce::uint32> asMap (const PinnedColour (&rows)[n])
    {
        std::map<int, juce::uint32> values;

        // operator[] overwrites an existing key, so with a duplicate id the last row wins; the
        // first test rules this out by matching 98 distinct ids against 98 rows.
        for (const auto& row : rows)
            values[row.id] = row.argb;

        return values;
    }

    // The same walk as asMap but keeping names. Both maps are always built from one table, so they
    // share exactly the same keys.
    template <std::size_t n>
    std::map<int, const char*> namesOf (const PinnedColour (&rows)[n])
    {
        std::map<int, const char*> names;

        for (const auto& row : rows)
            names[row.id] = row.name;

        return names;
    }

    // Checks one look against every id in expected. names must hold every one of those ids,
    // because names.at throws std::out_of_range for a missing id instead of reporting a failed
    // expectation.
    void expectColours (const juce::LookAndFeel& look, const std::map<int, juce::uint32>& expected,
                        const std::map<int, const char*>& names)
    {
        // Compares hex strings rather than integers, so a failure prints both colours in readable
        // hex, for example ff111111 against ffffffff. The streamed text then adds the row's name
        // and id.
        for (const auto& [id, argb] : expected)
            EXPECT_EQ (juce::String::toHexString (look.findColour (id).getARGB()), juce::String::toHexString (argb))
                << names.at (id) << " (" << juce::String::toHexString (id) << ")";
    }
}

// Checks the pinned tables before any look is measured against them.
TEST (PinnedColourTablesTest, EachTableHasNinetyEightDistinctRowsOfTheSameIds)
{
    // Sets drop repeated ids, so comparing a set's size with its array's size exposes any
    // duplicate row.
    std::set<int> overlayIds, customIds;

    for (const auto& row : overlayTable)
        overlayIds.insert (row.id);

    for (const auto& row : customTable)
        customIds.insert (row.id);

    // 98 distinct overlay ids from 98 rows means no overlay id repeats. For the custom table, the
    // equal id sets below give 98 distinct ids, which together with its 98 rows rules out repeats
    // there too.
    EXPECT_EQ (overlayIds.size(), 98u);
    EXPECT_EQ (std::size (overlayTable), 98u);
    EXPECT_EQ (std::size (customTable), 98u);

    // Both looks set the same framework colour list.
    EXPECT_EQ (overlayIds, customIds);
}

// The overlay look and its symbol variant must match overlayTable exactly. The check-box look and
// the text field must match overlayTable with the 14 checkboxChanges applied.
TEST (PinnedColourTablesTest, OverlayLooksShowEveryRowOfTheirTable)
{
    const auto overlay = asMap (overlayTable);
    const auto names = namesOf (overlayTable);
    // A copy, so the unchanged overlay map stays available for the first two cases.
    auto checkbox = overlay;

    for (const auto& change : checkboxChanges)
    {
        // Each change must replace an existing row. Without this, a mistyped id would add a key
        // that names lacks, and names.at would throw inside expectColours. ASSERT stops at the
        // first bad change.
        ASSERT_EQ (checkbox.count (change.id), 1u) << change.name;
        // Overwrites the overlay value in place, so the check-box map keeps all 98 ids and the
        // names built from overlayTable still cover it.
        checkbox[change.id] = change.argb;
    }

    // The cases refer to maps local to this test, which outlive the loop that reads them.
    const struct
    {
        const char* look;
        std::function<std::unique_ptr<juce::LookAndFeel>()> make;
        const std::map<int, juce::uint32>& colours;
    } cases[] {
        { "overlay", make<LookAndFeelOverlay>(), overlay },
        { "overlay symbol", make<LookAndFeelOverlaySymbol>(), overlay },
        { "overlay check box", make<LookAndFeelOverlayCheckbox>(), checkbox },
        { "text field", make<LfTextEditor>(), checkbox },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.look);
        // The unique_ptr returned by make lives until the end of this full expression, so the look
        // exists for the whole of expectColours and is destroyed before the next case starts.
        expectColours (*c.make(), c.colours, names);
    }
}

// Four custom looks, each checked against the whole of customTable with no per-look changes; any
// row a look overrides fails here.
TEST (PinnedColourTablesTest, CustomLooksShowEveryRowOfTheirTable)
{
    // Built once and shared by every case, since all four looks must match the same values.
    const auto custom = asMap (customTable);
    const auto names = namesOf (customTable);

    const struct
    {
        const char* look;
        std::function<std::unique_ptr<juce::LookAndFeel>()> make;
    } cases[] {
        { "custom", make<LookAndFeelCustom>() },
        { "custom symbol", make<LookAndFeelCustomSymbol>() },
        { "product buttons", make<LookAndFeelVelunor>() },
        { "knob", make<LookAndFeelGRSlider>() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.look);
        // Each case builds its own instance, so no look is reused across cases and a look's state
        // cannot carry into another look's check.
        expectColours (*c.make(), custom, names);
    }
}
