/*
 * Google Test cases that drive the plugin editor through its fixture and check what it shows and
 * stores. The cases cover toolbar layout at the three scales, how a stored scale is read and
 * snapped, the preset box, version bookkeeping and the update banner, the opening curtain, slider
 * settings, the latency banner, overlays and the dialog window, handover of the default look, and
 * update checks against a local HTTP server. Settings written with store or setGlobal are read by
 * the editor when it is built or on a later frame. Frames are stopped, so only tick moves the
 * frame-timed events: the curtain at frames 3 and 4, the automatic check at 30 and the banner
 * cycle at 100. EditorStartTest cases build a fresh fixture for each row, so every row starts from
 * its own stored settings.
 */
#include "EditorTestSupport.h"
#include "LocalHttpServer.h"

#include "framework/editor/DynamicHelpOverlay.h"
#include "framework/editor/SettingsOverlay.h"
#include "framework/processor/SettingsFiles.h"
#include "product/dsp/ProductParameters.h"
#include "support/DesktopWindows.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using namespace editor_test;

namespace
{
    using Clock = std::chrono::steady_clock;

    // Joins the gtest base with EditorFixture, so each TEST_F gets the processor, the
    // stored-settings helpers and makeEditor, plus at most one desktop window holding the last
    // opened editor.
    class EditorTest : public testing::Test, public EditorFixture
    {
    protected:
        // An editor in a real window, its frames stopped so that only the test ticks it.
        std::unique_ptr<TestEditor> openEditor (const TestEditor::Options& options = {})
        {
            auto editor = makeEditor (options);
            // With frames stopped, every frame count asserted below comes only from the tick calls
            // the test makes.
            editor->stopFrames();

            // Without a display the editor runs with no window, and cases that truly need one skip
            // themselves.
            if (testing_support::hasDisplay())
                window = std::make_unique<testing_support::DesktopWindow> (*editor, editor->getWidth(), editor->getHeight());

            // Assigning a new window releases any window opened earlier, so only the most recently
            // opened editor is ever on the desktop.
            return editor;
        }

        void closeEditor (std::unique_ptr<TestEditor>& editor)
        {
            // The window was built on the editor, so it is released first and the editor is
            // destroyed with no window still around it.
            window.reset();
            editor.reset();
        }

        void TearDown() override
        {
            // Releases any window a case left open, including one left behind when an ASSERT ended
            // the case early.
            window.reset();
        }

        std::unique_ptr<testing_support::DesktopWindow> window;
    };

    // An overlay that records the scales it is given.
    class ScaleRecordingOverlay : public AbstractOverlay
    {
    public:
        // The base call comes first so that getScale on the overlay already returns the new value
        // when it is recorded.
        void setScale (float newScale) override
        {
            AbstractOverlay::setScale (newScale);
            // Each call appends, so after several scale changes scales.back() is the most recent
            // one.
            scales.push_back (newScale);
        }

        std::vector<float> scales;
    };

    class SizedWindowOverlay : public WindowOverlay
    {
    public:
        SizedWindowOverlay() : WindowOverlay ("PANEL") {}

        void setScale (float newScale) override
        {
            WindowOverlay::setScale (newScale);
            // The size follows the scale. The dialog case expects content widths of 420, 525 and
            // 630 at 1.0, 1.25 and 1.5 (420.5 × 1.25 = 525.625 gives 525), so the half pixel never
            // rounds up at these scales.
            setSize (scaledInt (newScale, 420.5f), scaledInt (newScale, 200.5f));
        }
    };

    // The settings page's update controls, reached the way the page's own handlers reach them.
    struct UpdateControls : public SettingsOverlay
    {
        // These pointers are named inside a class derived from the page, which lets them reach
        // protected members. Because the members are declared in SettingsOverlay, each pointer can
        // be applied with ->* to any settings page, and no UpdateControls object is ever made.
        static constexpr auto status = &UpdateControls::updateStatusText;
        static constexpr auto checkNow = &UpdateControls::checkNowButton;
        static constexpr auto download = &UpdateControls::downloadButton;
    };

    // The version the editor under test reports as its own; the start-up bookkeeping writes it
    // back into the settings.
    const juce::String ownVersion ("1.1.4");
    // Settings section for the update check. The cases here use its "version", "time" and
    // "last_popup_time" keys.
    const juce::String updateSection ("last_update_check");
}

//==============================================================================
// Positions pinned from the layout rules worked out by hand for the base size.
TEST_F (EditorTest, ToolbarSitsAtItsPlacesAtTheThreeScales)
{
    auto editor = openEditor();

    // One row per scale. The editor size is 400 × 328 times the scale and the toolbar is 28 times
    // it, but some places are rounded by hand and are not plain multiples: redo sits at 28, 35 and
    // then 43, not 42.
    const struct
    {
        float scale;
        int width, height, toolbar;
        int settingsX, helpX, undoX, redoX, presetX, presetWidth, arrowsX, arrowHeight, stateX, copyX;
        int top, buttonWidth, buttonHeight, stateWidth;
    } cases[] {
        { 1.0f,  400, 328, 28, 347, 322, 3, 28, 66, 129, 196, 11, 234, 271, 3, 24, 22, 36 },
        { 1.25f, 500, 410, 35, 434, 403, 4, 35, 83, 159, 243, 14, 291, 337, 4, 30, 28, 45 },
        { 1.5f,  600, 492, 42, 519, 481, 5, 43, 100, 191, 293, 17, 350, 406, 5, 36, 33, 54 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        // setScale lays out the editor and its children at once, so bounds can be read right after
        // it with no frame.
        editor->setScale (c.scale);

        EXPECT_EQ (editor->getScale(), c.scale);
        EXPECT_EQ (editor->getToolbarHeight(), c.toolbar);
        EXPECT_EQ (editor->getBounds().withZeroOrigin(), juce::Rectangle<int> (c.width, c.height));
        // The curtain always covers the whole editor at the current size.
        EXPECT_EQ (editor->curtain.getBounds(), juce::Rectangle<int> (c.width, c.height));

        // The square toolbar buttons share their top, width and height; only their x differs.
        const auto button = [&c] (int x) { return juce::Rectangle<int> (x, c.top, c.buttonWidth, c.buttonHeight); };
        EXPECT_EQ (editor->settingsButton.getBounds(), button (c.settingsX));
        EXPECT_EQ (editor->helpButton.getBounds(), button (c.helpX));
        EXPECT_EQ (editor->undoButton.getBounds(), button (c.undoX));
        EXPECT_EQ (editor->redoButton.getBounds(), button (c.redoX));
        EXPECT_EQ (editor->presetBox.getBounds(), juce::Rectangle<int> (c.presetX, c.top, c.presetWidth, c.buttonHeight));
        EXPECT_EQ (editor->presetBox.getScale(), c.scale);
        // The arrows are stacked inside one button slot. At 1.0 they are 11 + 11 = 22 pixels,
        // which is the button height.
        EXPECT_EQ (editor->previousPresetButton.getBounds(),
                   juce::Rectangle<int> (c.arrowsX, c.top, c.buttonWidth, c.arrowHeight));
        EXPECT_EQ (editor->nextPresetButton.getBounds(),
                   juce::Rectangle<int> (c.arrowsX, c.top + c.arrowHeight, c.buttonWidth, c.arrowHeight));

        // The two state buttons share one slot, and the two copy buttons share another.
        for (auto* b : { &editor->stateAButton, &editor->stateBButton })
            EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (c.stateX, c.top, c.stateWidth, c.buttonHeight));

        for (auto* b : { &editor->copyAToBButton, &editor->copyBToAButton })
            EXPECT_EQ (b->getBounds(), juce::Rectangle<int> (c.copyX, c.top, c.stateWidth, c.buttonHeight));
    }

    // A fixed width below the room is taken as it is.
    editor->presetBox.fixedWidth = 100;
    // resized is called by hand because changing fixedWidth alone does not lay out again. The
    // scale is still 1.5 here, where the room is 191, so 100 fits and is kept.
    editor->resized();
    EXPECT_EQ (editor->presetBox.getWidth(), 100);
}

TEST_F (EditorTest, TooNarrowForThePresetBoxItStaysEmptyAndTheButtonsKeepTheirPlaces)
{
    TestEditor::Options options;
    options.baseWidth = 200;
    // Only the base width changes. The right-hand buttons move left with it: settings sits at 347
    // - 200 = 147 and help at 322 - 200 = 122.
    auto editor = openEditor (options);

    // At 200 pixels the room is 322 - 200 + 1 - 52 - 72 - 70 = -71.
    EXPECT_EQ (editor->settingsButton.getX(), 147);
    EXPECT_EQ (editor->helpButton.getX(), 122);
    // The negative room gives the box zero width, not a negative one. The arrows still sit one
    // pixel past the box, at 66 + 0 + 1 = 67, just as 66 + 129 + 1 = 196 at full width.
    EXPECT_EQ (editor->presetBox.getBounds(), juce::Rectangle<int> (66, 3, 0, 22));
    EXPECT_EQ (editor->previousPresetButton.getX(), 67);
}

TEST (EditorStartTest, StoredScaleIsReadSnappedAndStoredAgain)
{
    // A comma is read as a decimal point ("1,25" gives 1.25), and "3" is clamped to 1.5 on read.
    // Text that is not a number gives 1.0, and "1.3" is read as it is but setScale snaps it to
    // 1.0. The stored text stays untouched until setScale writes it back with two decimals, except
    // that an empty or absent value becomes "1.0" during construction.
    const struct
    {
        const char* stored;         // nullptr: absent
        float scaleRead;            // after the base's construction
        const char* storedAfterRead;
        float scaleSet;             // setScale with the scale read
        const char* storedAfterSet;
        int toolbar;
    } cases[] {
        { "1,25",  1.25f, "1,25", 1.25f, "1.25", 35 },
        { "3",     1.5f,  "3",    1.5f,  "1.50", 42 },
        { "abc",   1.0f,  "abc",  1.0f,  "1.00", 28 },
        { "1.3",   1.3f,  "1.3",  1.0f,  "1.00", 28 },
        { "",      1.0f,  "1.0",  1.0f,  "1.00", 28 },
        { nullptr, 1.0f,  "1.0",  1.0f,  "1.00", 28 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored != nullptr ? c.stored : "absent");
        EditorFixture fixture;

        // Absent rows leave the key unwritten, which is not the same as the empty string of the
        // row above them.
        if (c.stored != nullptr)
            fixture.store ("ui_scale", "scale", c.stored);

        TestEditor::Options options;
        // Stops makeEditor before its closing setScale, so the scale seen next is the one the base
        // construction read.
        options.endWithSetScale = false;
        auto editor = fixture.makeEditor (options);
        editor->stopFrames();

        EXPECT_FLOAT_EQ (editor->getScale(), c.scaleRead);
        EXPECT_EQ (fixture.stored ("ui_scale", "scale"), c.storedAfterRead);

        // Runs the setScale step with the scale read; this is where snapping and the two-decimal
        // write happen.
        editor->reapplyScale();
        EXPECT_EQ (editor->getScale(), c.scaleSet);
        EXPECT_EQ (editor->getToolbarHeight(), c.toolbar);
        EXPECT_EQ (fixture.stored ("ui_scale", "scale"), c.storedAfterSet);

        // Every scalable look takes the snapped scale, not the raw value read.
        for (auto* look : std::initializer_list<juce::ScalableLookAndFeel*> { &editor->toolbarLook, &editor->stateALook,
                                                                             &editor->stateBLook, &editor->toolbarSymbolLook,
                                                                             &editor->overlayLook, &editor->contextMenuLook })
            EXPECT_EQ (look->scale, c.scaleSet);
    }
}

// Another instance (or the user) writes the scale: the next frame follows it, snapped.
TEST_F (EditorTest, TheTickFollowsAScaleStoredElsewhere)
{
    auto editor = openEditor();
    editor->tick (1);

    // After start-up, any value other than the three scales falls back to 1.0 rather than the
    // nearest scale: "7" gives 1.0 here, while "3" was clamped to 1.5 when read at start. Width is
    // 400 times the scale, and the "1.25" row after "7" shows the editor recovering.
    const struct
    {
        const char* stored;
        float scale;
        int width;
    } cases[] { { "1.5", 1.5f, 600 }, { "1,25", 1.25f, 500 }, { "1.75", 1.0f, 400 }, { "0.5", 1.0f, 400 },
                { "7", 1.0f, 400 }, { "1.25", 1.25f, 500 }, { "", 1.0f, 400 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);
        store ("ui_scale", "scale", c.stored);
        editor->tick (1);
        EXPECT_EQ (editor->getScale(), c.scale);
        EXPECT_EQ (editor->getWidth(), c.width);
    }
}

// The host's display scale (JUCE's wrappers call setScaleFactor) is a transform on top of the
// editor's own scale: neither replaces nor changes the other.
TEST_F (EditorTest, TheHostsDisplayScaleComesOnTopOfTheEditorsOwnScale)
{
    auto editor = openEditor();
    editor->setScale (1.25f);
    const auto undoBounds = editor->undoButton.getBounds();

    // The host's factor becomes only the component transform. The editor's scale, its size, child
    // bounds and stored scale stay as setScale left them.
    editor->setScaleFactor (2.0f);

    EXPECT_EQ (editor->getTransform(), juce::AffineTransform::scale (2.0f));
    EXPECT_EQ (editor->getScale(), 1.25f);
    EXPECT_EQ (editor->getWidth(), 500);
    EXPECT_EQ (editor->undoButton.getBounds(), undoBounds);
    EXPECT_EQ (stored ("ui_scale", "scale"), "1.25");
}

//==============================================================================
TEST_F (EditorTest, TheTenToolbarButtonsCarryTheirGlyphsTextsTooltipsAndLooks)
{
    auto editor = openEditor();
    // Builds a one-character string from a code point in the symbol look's font.
    const auto glyph = [] (juce::juce_wchar c) { return juce::String::charToString (c); };

    // The state buttons carry no text, only tooltips. The copy buttons carry text and tooltips,
    // and the symbol buttons carry a glyph and no tooltip.
    const struct
    {
        juce::ToggleButton* button;
        juce::String text;
        juce::String tooltip;
        juce::LookAndFeel* look;
    } cases[] {
        { &editor->undoButton, glyph (0xf060), {}, &editor->toolbarSymbolLook },
        { &editor->redoButton, glyph (0xf061), {}, &editor->toolbarSymbolLook },
        { &editor->previousPresetButton, glyph (0xf0d8), {}, &editor->toolbarSymbolLook },
        { &editor->nextPresetButton, glyph (0xf0d7), {}, &editor->toolbarSymbolLook },
        { &editor->helpButton, glyph (0xf128), {}, &editor->toolbarSymbolLook },
        { &editor->settingsButton, glyph (0xf013), {}, &editor->toolbarSymbolLook },
        { &editor->stateAButton, {}, "State A", &editor->stateALook },
        { &editor->stateBButton, {}, "State B", &editor->stateBLook },
        { &editor->copyAToBButton, "A > B", "Copy A to B", &editor->toolbarLook },
        { &editor->copyBToAButton, "A < B", "Copy B to A", &editor->toolbarLook },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.tooltip + c.text);
        EXPECT_EQ (c.button->getButtonText(), c.text);
        EXPECT_EQ (c.button->getTooltip(), c.tooltip);
        EXPECT_EQ (&c.button->getLookAndFeel(), c.look);
        EXPECT_EQ (c.button->getParentComponent(), editor.get());
        // Each of the ten buttons toggles on click, not only the two state buttons.
        EXPECT_TRUE (c.button->getClickingTogglesState());
    }

    EXPECT_EQ (editor->helpButton.findColour (juce::TextButton::textColourOnId), juce::Colour (0xffffa500));
    EXPECT_EQ (&editor->presetBox.getLookAndFeel(), &editor->toolbarLook);
    // The tooltip window is drawn with the toolbar look too, so tooltips match the toolbar.
    EXPECT_EQ (&editor->tooltipWindow.getLookAndFeel(), &editor->toolbarLook);
    EXPECT_TRUE (editor->isOpaque());
}

// Factory presets first, then a separator and the user slots, enabled only while used; the
// current preset selected.
TEST_F (EditorTest, ThePresetBoxListsTheBankWithItsUserSlotsEnabledWhileUsed)
{
    auto& controller = processor->getParamController();
    const auto& manager = controller.getManager();
    const int factory = manager.getFactoryCount();
    // Storing into a free user slot also makes it the current preset, which the next line reads
    // back.
    ASSERT_TRUE (controller.storeUserPreset (controller.findFreeUserSlot(), "Mine"));
    const int mine = controller.getCurrentPresetIndex();

    auto editor = openEditor();
    auto& box = editor->presetBox;

    EXPECT_EQ (box.getNumItems(), manager.getNumPresets());
    EXPECT_EQ (box.getItemText (0), controller.getPresetName (0));
    // Item ids are the preset index plus one, since a combo box id of 0 means no selection. The
    // same offset appears in isItemEnabled and getSelectedId below.
    EXPECT_EQ (box.getItemId (factory), factory + 1);
    EXPECT_EQ (box.getItemText (mine), "Mine");
    EXPECT_EQ (box.getSelectedId(), mine + 1);
    EXPECT_FALSE (box.isTextEditable());
    EXPECT_EQ (box.getJustificationType(), juce::Justification::centredLeft);

    for (int i = 0; i < manager.getNumPresets(); ++i)
        EXPECT_EQ (box.isItemEnabled (i + 1), i < factory || i == mine) << i;

    int separators = 0;

    // Walks the root menu, which holds both the items and the separators, and counts the
    // separators; exactly one sits between the factory and user parts.
    for (juce::PopupMenu::MenuItemIterator it (*box.getRootMenu()); it.next();)
        separators += it.getItem().isSeparator ? 1 : 0;

    EXPECT_EQ (separators, 1);
}

// A local-data import that brings an older settings file, or a deletion of the data folder,
// reaches the preset box with the next frame: presets no longer stored are not offered.
TEST_F (EditorTest, ThePresetBoxFollowsASettingsFileReplacedUnderneath)
{
    auto& controller = processor->getParamController();
    const int first = controller.findFreeUserSlot();
    ASSERT_TRUE (controller.storeUserPreset (first, "Kick"));
    const int second = controller.findFreeUserSlot();
    ASSERT_TRUE (controller.storeUserPreset (second, "Snare"));
    // Selects a factory preset, so the user presets dropped below are not the current one.
    controller.selectPreset (1);

    const juce::File file (getLocalDataPath ("WQX Velunor.conf"));
    // Keeps the file's text with both presets and its time, for the re-import and for backdating
    // below.
    const auto withBoth = file.loadFileAsString();
    const auto timeWithBoth = file.getLastModificationTime();

    auto editor = openEditor();
    editor->tick (1);
    auto& box = editor->presetBox;
    ASSERT_TRUE (box.isItemEnabled (second + 1));

    // An older file without "Snare" (as a package exported before it was stored).
    {
        // A second processor works on the same settings file. Deleting "Snare" there rewrites the
        // file, and the braces destroy that processor before the editor looks again.
        auto other = std::make_unique<WqxHalcyraAudioProcessor>();
        other->getParamController().selectPreset (second);
        ASSERT_TRUE (other->getParamController().deleteCurrentUserPreset());
    }

    // The file is dated two days before the copy with both presets, like an old package brought in
    // by import. The next frame still takes it, so any change of the file's time counts, not only
    // a newer time.
    ASSERT_TRUE (file.setLastModificationTime (timeWithBoth - juce::RelativeTime::days (2)));
    editor->tick (1);
    EXPECT_TRUE (box.isItemEnabled (first + 1));
    EXPECT_FALSE (box.isItemEnabled (second + 1));

    // Imported again with both, then the data folder deleted.
    ASSERT_TRUE (file.replaceWithText (withBoth));
    editor->tick (1);
    EXPECT_TRUE (box.isItemEnabled (second + 1));
    EXPECT_EQ (box.getItemText (second), "Snare");

    ASSERT_TRUE (file.deleteFile());
    // With the file gone, no user slot counts as used, so every user item is disabled.
    editor->tick (1);
    EXPECT_FALSE (box.isItemEnabled (first + 1));
    EXPECT_FALSE (box.isItemEnabled (second + 1));
}

//==============================================================================
// The version the settings last saw, and the stored latest version, as the editor starts.
TEST (EditorStartTest, VersionBookkeepingRestartsWithANewOwnVersion)
{
    // With no stored current version, both keys get the editor's own version. A matching current
    // version keeps the stored latest one. An older current version resets the latest to the own
    // version, and when the latest is absent it stays absent and reads as empty. No row reports an
    // update right after start-up.
    const struct
    {
        const char* current;        // nullptr: absent
        const char* latest;
        const char* currentAfter;
        const char* latestAfter;
        const char* latestKnown;
    } cases[] {
        { nullptr, nullptr, "1.1.4", "1.1.4", "1.1.4" },
        { "1.1.4", "1.2",   "1.1.4", "1.2",   "1.2" },
        { "1.1.3", "1.2",   "1.1.4", "1.1.4", "1.1.4" },
        { "1.1.4", nullptr, "1.1.4", "<absent>", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.current != nullptr ? c.current : "-") + " " + (c.latest != nullptr ? c.latest : "-"));
        EditorFixture fixture;

        if (c.current != nullptr)
            fixture.store ("current_version", "version", c.current);

        if (c.latest != nullptr)
            fixture.store (updateSection, "version", c.latest);

        auto editor = fixture.makeEditor();
        editor->stopFrames();

        EXPECT_EQ (fixture.stored ("current_version", "version"), c.currentAfter);
        EXPECT_EQ (fixture.stored (updateSection, "version"), c.latestAfter);
        EXPECT_EQ (editor->getUpdateCheck().getLatestVersion(), c.latestKnown);
        EXPECT_FALSE (editor->getUpdateCheck().isUpdateAvailable());
    }
}

// The automatic check answered within the day stands: its stored version is compared with the
// own one at frame 30, and a newer one is announced by the banner at frame 100. Only the
// stored tokens are compared, so "1.1" equals the own version.
TEST (EditorStartTest, VersionComparisonThroughTheEditorAnnouncesOnlyNewerVersions)
{
    const struct
    {
        const char* latest;
        bool announced;
        const char* latestKnown;
    } cases[] {
        { "1.2", true, "1.2" },  { "1.1.4.1", true, "1.1.4.1" }, { "1.1.10", true, "1.1.10" },
        { "1.1", false, "1.1.4" }, { "1.0.9", false, "1.0.9" },     { "1.1.4", false, "1.1.4" },
        { "abc", false, "abc" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.latest);
        EditorFixture fixture;
        // Both the automatic check and its notifications are on, so the banner's only conditions
        // are the version and the timing.
        fixture.setGlobal (GlobalParamList::checkForUpdate, 1.0);
        fixture.setGlobal (GlobalParamList::showUpdateNotifications, 1.0);
        fixture.store ("current_version", "version", ownVersion);
        fixture.store (updateSection, "version", c.latest);
        // A check answered just now means frame 30 takes the stored version and asks no server.
        fixture.store (updateSection, "time", juce::String (juce::Time::currentTimeMillis()));

        auto editor = fixture.makeEditor();
        editor->stopFrames();
        editor->tick (30);

        EXPECT_FALSE (editor->getUpdateCheck().isCheckRunning());   // answered today
        EXPECT_EQ (editor->getUpdateCheck().isUpdateAvailable(), c.announced);
        EXPECT_EQ (editor->getUpdateCheck().getLatestVersion(), c.latestKnown);

        // Ticks 30 + 70 reach frame 100, where the banner cycle may show the update banner.
        editor->tick (70);
        ASSERT_EQ (editor->getInfoBanner() != nullptr, c.announced);
        // Showing the banner clears the available flag, so the same update is not announced twice.
        EXPECT_FALSE (editor->getUpdateCheck().isUpdateAvailable());   // announced, or nothing to announce
    }
}

// Whether the update banner comes on frame 100 of the banner cycle.
TEST (EditorStartTest, UpdateBannerComesAtMostOnceADayWhenNothingElseIsShown)
{
    // Times are taken once before the loop; the last-popup times in the table are set relative to
    // it.
    const auto now = juce::Time::currentTimeMillis();
    constexpr juce::int64 hour = 60 * 60 * 1000;

    const struct
    {
        const char* name;
        const char* latest;
        bool notifications;
        juce::int64 lastPopup;      // 0: absent
        bool otherBanner, helpShown;
        // A last popup 25 hours old is due and one an hour old is not, while a time 48 hours ahead
        // of the clock counts as due. Notifications turned off, another banner, an open help
        // overlay or no newer version each hold the banner back.
        bool shown;
    } cases[] {
        { "due", "1.2", true, 0, false, false, true },
        { "a day and an hour ago", "1.2", true, now - 25 * hour, false, false, true },
        { "an hour ago", "1.2", true, now - hour, false, false, false },
        { "ahead of the clock", "1.2", true, now + 48 * hour, false, false, true },
        { "notifications off", "1.2", false, 0, false, false, false },
        { "another banner", "1.2", true, 0, true, false, false },
        { "help shown", "1.2", true, 0, false, true, false },
        { "no newer version", "1.1", true, 0, false, false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EditorFixture fixture;
        fixture.setGlobal (GlobalParamList::checkForUpdate, 1.0);
        fixture.setGlobal (GlobalParamList::showUpdateNotifications, c.notifications ? 1.0 : 0.0);
        fixture.store ("current_version", "version", ownVersion);
        fixture.store (updateSection, "version", c.latest);
        fixture.store (updateSection, "time", juce::String (now));

        if (c.lastPopup != 0)
            fixture.store (updateSection, "last_popup_time", juce::String (c.lastPopup));

        auto editor = fixture.makeEditor();
        editor->stopFrames();

        if (c.otherBanner)
            editor->showInfoBanner (juce::Colours::red, "other", {}, 0);

        if (c.helpShown)
            editor->showOverlay (std::make_unique<DynamicHelpOverlay> (fixture.processor->getName()));

        // Frame 99 is still one short of the banner frame, and bannerCounter counts these frames.
        editor->tick (99);
        EXPECT_EQ (editor->bannerCounter, 99);
        ASSERT_EQ (editor->getInfoBanner() != nullptr, c.otherBanner);
        editor->tick (1);

        auto* banner = editor->getInfoBanner();
        const bool updateBanner = banner != nullptr && ! c.otherBanner;
        ASSERT_EQ (updateBanner, c.shown);
        // A held-back newer version keeps its available flag for a later cycle, while a shown
        // banner clears it.
        EXPECT_EQ (editor->getUpdateCheck().isUpdateAvailable(), ! c.shown && juce::String (c.latest) == "1.2");

        if (! c.shown)
            continue;

        // At scale 1.0 the banner covers the toolbar strip, 400 × 28.
        EXPECT_EQ (banner->getBounds(), juce::Rectangle<int> (0, 0, 400, 28));
        EXPECT_EQ (banner->getText(), "Version 1.2 now available! Click here to open the product page.");
        EXPECT_EQ (banner->getColour(), juce::Colour (0xff9acd32));
        EXPECT_EQ (banner->getActionMessage(), "updateNotificationBanner_download");
        // The popup time is written when shown, so it must fall between the start time and now.
        const auto written = fixture.stored (updateSection, "last_popup_time").getLargeIntValue();
        EXPECT_GE (written, now);
        EXPECT_LE (written, juce::Time::currentTimeMillis());
    }
}

// A banner or overlay that held the update banner back: it comes with the next cycle, 200 frames
// later, once the other is gone.
TEST_F (EditorTest, AHeldBackUpdateBannerComesWithTheNextCycle)
{
    setGlobal (GlobalParamList::checkForUpdate, 1.0);
    setGlobal (GlobalParamList::showUpdateNotifications, 1.0);
    store ("current_version", "version", ownVersion);
    store (updateSection, "version", "1.2");
    store (updateSection, "time", juce::String (juce::Time::currentTimeMillis()));

    auto editor = openEditor();
    editor->showInfoBanner (juce::Colours::red, "other", {}, 0);
    // At frame 100 the red banner is still up, so the update banner is held back while the flag
    // stays set.
    editor->tick (100);
    editor->closeInfoBanner();
    // Frames 101 through 299 bring no banner even though the other one is gone.
    editor->tick (199);
    EXPECT_EQ (editor->getInfoBanner(), nullptr);
    // Frame 300 starts the next cycle (100 + 200), and the update banner comes and clears the
    // flag.
    editor->tick (1);
    ASSERT_NE (editor->getInfoBanner(), nullptr);
    EXPECT_FALSE (editor->getUpdateCheck().isUpdateAvailable());
}

//==============================================================================
TEST_F (EditorTest, CurtainGoesHalfClearOnFrameThreeAndAwayOnFrameFour)
{
    auto editor = openEditor();
    EXPECT_TRUE (editor->curtain.isAlwaysOnTop());

    const struct
    {
        int frame;
        float alpha;
        bool present;
    } cases[] { { 1, 1.0f, true }, { 2, 1.0f, true }, { 3, 0.5f, true }, { 4, 0.5f, false }, { 5, 0.5f, false } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.frame);
        editor->tick (1);
        EXPECT_EQ (editor->getFrameCount(), c.frame);
        EXPECT_NEAR (editor->curtain.getAlpha(), c.alpha, 1.0f / 255.0f);   // kept in eight bits
        EXPECT_EQ (editor->curtain.getParentComponent() == editor.get(), c.present);
    }

    // After 105 frames in all, the editor reports 50, so the frame count does not simply keep
    // adding.
    editor->tick (100);
    EXPECT_EQ (editor->getFrameCount(), 50);
}

// Slider settings: single-precision numbers worked out with a separate C program.
TEST_F (EditorTest, SliderSettingsFollowTheGlobalSettingsAndTheIncrementMode)
{
    auto editor = openEditor();
    BetterSlider a ("a"), b ("b");
    // Registers two sliders, so the settings must reach every slider in the list, not only the
    // first.
    editor->sliders = { &a, &b };

    const struct
    {
        int mode, sensitivity, increment;
        bool velocity;
        int dragPixels;
        float velocitySensitivity;
        bool inverted;
    } cases[] {
        { 0, 1, 0, true, 946, 0.6075f, false },
        { 0, 3, 0, true, 938, 0.6225f, false },
        { 1, 100, 0, false, 550, 1.35f, false },
        { 0, 200, 1, false, 150, 2.0999999f, true },
        { 1, 200, 1, false, 150, 2.0999999f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.mode << " " << c.sensitivity << " " << c.increment);
        setGlobal (GlobalParamList::sliderMode, c.mode);
        setGlobal (GlobalParamList::mouseSensitivity, c.sensitivity);
        store ("sliderIncrement", "mode", juce::String (c.increment));
        editor->tick (1);

        for (auto* s : { &a, &b })
        {
            EXPECT_EQ (s->getVelocityBasedMode(), c.velocity);
            EXPECT_EQ (s->getMouseDragSensitivity(), c.dragPixels);
            // Cast to float because the expected values are single-precision results compared
            // exactly.
            EXPECT_EQ ((float) s->getVelocitySensitivity(), c.velocitySensitivity);
            EXPECT_EQ (s->getVelocityThreshold(), 1);
            EXPECT_DOUBLE_EQ (s->getVelocityOffset(), 0.02);
            EXPECT_FALSE (s->getVelocityModeIsSwappable());
            EXPECT_EQ (s->incrementInverted, c.inverted);
        }
    }

    // Applied only when a setting changed or the editor asks for it. A frame takes one
    // setting's change at a time: both changed above, so the next frame applies them again.
    editor->tick (1);
    // A value set by hand survives the next frame, because no setting changed.
    a.setMouseDragSensitivity (77);
    editor->tick (1);
    EXPECT_EQ (a.getMouseDragSensitivity(), 77);

    editor->sliderSettingsChanged = true;
    editor->tick (1);
    // The forced reapply brings back the last row's 150 and clears the request flag.
    EXPECT_EQ (a.getMouseDragSensitivity(), 150);
    EXPECT_FALSE (editor->sliderSettingsChanged);
}

TEST_F (EditorTest, ALatencyChangeShowsItsBannerReplacingAnyOtherForASecond)
{
    auto editor = openEditor();
    // Preparing sets a sample rate and block size, so the engine has a latency that the precision
    // change can move.
    processor->prepareToPlay (44100.0, 512);
    editor->tick (1);
    // A banner already showing, which the latency banner must replace.
    editor->showInfoBanner (juce::Colour (QuorvaneEditor::updateBannerColour), "update", "x", 0);

    // A quality change the user makes moves the latency.
    const int before = processor->getEngineLatency();
    processor->setParameterFromEditor (ProductParameter::precision, 1.0f);
    ASSERT_NE (processor->getEngineLatency(), before);

    editor->tick (1);
    auto* banner = editor->getInfoBanner();
    ASSERT_NE (banner, nullptr);
    EXPECT_EQ (banner->getBounds(), juce::Rectangle<int> (0, 0, 400, 28));

    // Greenyellow (173, 255, 47) at half saturation with hue and brightness kept, worked out
    // here: the brightest channel stays, the darkest falls to half of it, and the middle one
    // keeps its place between them.
    const auto halfSaturated = [] (int channel)
    {
        // The channel's distance from white is scaled by 127.5 / 208, where 208 = 255 − 47 is the
        // span of the darkest channel. 47 becomes 127.5, which rounds to 128 (0x80); 173 becomes
        // 204.74, which rounds to 205 (0xcd); and 255 stays 255.
        return static_cast<juce::uint8> (std::lround (255.0 - (255.0 - channel) * (0.5 * 255.0) / (255.0 - 47.0)));
    };

    const juce::Colour latencyColour (halfSaturated (173), halfSaturated (255), halfSaturated (47));
    EXPECT_EQ (latencyColour.getARGB(), 0xffcdff80u);
    EXPECT_EQ (banner->getColour(), latencyColour);

    // The banner paints a lightened shade of its colour, not the colour itself, which the corner
    // pixel shows.
    juce::Image image (juce::Image::ARGB, 400, 28, true);
    juce::Graphics g (image);
    banner->paint (g);
    EXPECT_EQ (image.getPixelAt (2, 2), InfoBanner::lightened (latencyColour));

    // Its text, then it goes after a second.
    EXPECT_EQ (banner->getText(), "Plugin latency changed to " + juce::String (processor->getEngineLatency()) + " samples.");
    // An empty action message means a click on this banner asks for nothing.
    EXPECT_EQ (banner->getActionMessage(), "");

    const auto start = Clock::now();
    EXPECT_TRUE (testing_support::runMessagesUntil ([&] { return editor->getInfoBanner() == nullptr; },
                                                     std::chrono::milliseconds (5000)));
    // Gone within five seconds but not before half a second, so a banner that closed at once would
    // fail.
    EXPECT_GE (Clock::now() - start, std::chrono::milliseconds (500));
}

//==============================================================================
TEST_F (EditorTest, AnOverlayCoversTheEditorAtEachScaleAndAChangeMessageClosesIt)
{
    auto editor = openEditor();

    const struct
    {
        float scale;
        int width, height;
    } cases[] { { 1.0f, 400, 328 }, { 1.25f, 500, 410 }, { 1.5f, 600, 492 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        editor->setScale (c.scale);
        auto overlay = std::make_unique<ScaleRecordingOverlay>();
        auto* shown = overlay.get();
        editor->showOverlay (std::move (overlay));

        EXPECT_EQ (editor->getOverlay(), shown);
        EXPECT_EQ (shown->getBounds(), juce::Rectangle<int> (c.width, c.height));
        EXPECT_EQ (shown->getScale(), c.scale);
        EXPECT_TRUE (shown->isVisible());
        // Tooltips are turned off while an overlay covers the editor and come back once it closes.
        EXPECT_FALSE (editor->tooltipWindow.isEnabled());

        // A banner over the toolbar strip, in front of the overlay.
        editor->showInfoBanner (juce::Colours::orange, "banner", {}, 0);
        // The banner spans the editor's width at the toolbar's height, above the overlay.
        EXPECT_EQ (editor->getInfoBanner()->getBounds(), juce::Rectangle<int> (c.width, editor->getToolbarHeight()));
        EXPECT_EQ (editor->getInfoBanner()->getScale(), c.scale);
        // A change message closes the banner on a later message, so the loop is pumped until it is
        // gone.
        editor->getInfoBanner()->sendChangeMessage();
        ASSERT_TRUE (testing_support::runMessagesUntil ([&] { return editor->getInfoBanner() == nullptr; }));

        shown->sendChangeMessage();
        ASSERT_TRUE (testing_support::runMessagesUntil ([&] { return editor->getOverlay() == nullptr; }));
        EXPECT_TRUE (editor->tooltipWindow.isEnabled());
    }

    // A new scale reaches the overlay and the banner shown, and both follow the editor's size.
    editor->setScale (1.0f);
    auto overlay = std::make_unique<ScaleRecordingOverlay>();
    auto* shown = overlay.get();
    editor->showOverlay (std::move (overlay));
    editor->showInfoBanner (juce::Colours::orange, "banner", {}, 0);
    editor->setScale (1.5f);
    EXPECT_EQ (shown->scales.back(), 1.5f);
    // At 1.5 the overlay follows the editor to 600 × 492, and the banner becomes 600 wide and as
    // tall as the 42-pixel toolbar.
    EXPECT_EQ (shown->getBounds(), juce::Rectangle<int> (600, 492));
    EXPECT_EQ (editor->getInfoBanner()->getScale(), 1.5f);
    EXPECT_EQ (editor->getInfoBanner()->getBounds(), juce::Rectangle<int> (600, 42));
}

TEST_F (EditorTest, TheDialogWindowTakesTheEditorsScaleAndItsOverlaysCloseMessageClosesIt)
{
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    auto editor = openEditor();
    editor->showOverlayInWindow (std::make_unique<SizedWindowOverlay>());
    auto* dialog = editor->getDialogWindow();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getTitleBarHeight(), 30);
    // The dialog is modal, so the editor stays blocked until it closes.
    EXPECT_TRUE (editor->isCurrentlyBlockedByAnotherModalComponent());

    const struct
    {
        float scale;
        int titleBar, overlayWidth;
    } cases[] { { 1.25f, 38, 525 }, { 1.5f, 45, 630 }, { 1.0f, 30, 420 } };

    for (const auto& c : cases)
    {
        editor->setScale (c.scale);
        EXPECT_EQ (dialog->getTitleBarHeight(), c.titleBar);
        EXPECT_EQ (dialog->getContentComponent()->getWidth(), c.overlayWidth);
    }

    // The overlay's change message closes its window only on a later message, so the loop is
    // pumped.
    static_cast<WindowOverlay*> (dialog->getContentComponent())->sendChangeMessage();
    ASSERT_TRUE (testing_support::runMessagesUntil ([&] { return editor->getDialogWindow() == nullptr; }));
    EXPECT_FALSE (editor->isCurrentlyBlockedByAnotherModalComponent());

    // The window's own close button.
    editor->showOverlayInWindow (std::make_unique<SizedWindowOverlay>());
    // The close button takes the window down at once, with no message loop needed.
    editor->getDialogWindow()->closeButtonPressed();
    EXPECT_EQ (editor->getDialogWindow(), nullptr);
}

//==============================================================================
// The default look belongs to the newest editor; when it closes, an editor that stays open
// takes it over, and with the last one gone the framework's own look is back.
TEST_F (EditorTest, TheDefaultLookPassesToAnEditorThatStaysOpen)
{
    const auto defaultLook = [] { return &juce::LookAndFeel::getDefaultLookAndFeel(); };
    auto first = openEditor();
    EXPECT_EQ (defaultLook(), &first->overlayLook);

    // The second editor gets no window; its look still becomes the default as it is built.
    auto second = makeEditor();
    second->stopFrames();
    EXPECT_EQ (defaultLook(), &second->overlayLook);

    // The newest editor closing hands the default back to the one still open.
    second.reset();
    EXPECT_EQ (defaultLook(), &first->overlayLook);

    // Closing an editor whose look is not the default leaves the default alone.
    auto third = makeEditor();
    third->stopFrames();
    // The first editor no longer holds the default, so closing it leaves the third editor's look
    // in place.
    closeEditor (first);
    EXPECT_EQ (defaultLook(), &third->overlayLook);

    third.reset();
    // With no editor left, the default is no longer an overlay look.
    EXPECT_EQ (dynamic_cast<LookAndFeelOverlay*> (defaultLook()), nullptr);
}

// Closing the editor while the update check waits for a server that never answers cancels the
// request at once: nothing waits out a timeout and no thread is killed.
TEST_F (EditorTest, ClosingDuringAnUpdateCheckCancelsItPromptly)
{
    testing_support::LocalHttpServer server;
    TestEditor::Options options;
    // The server takes the request and never answers, so only cancellation can end the check.
    options.updateServiceAddress = server.addressServing ("/version", testing_support::LocalHttpServer::Response::neverAnswering());
    setGlobal (GlobalParamList::checkForUpdate, 1.0);

    auto editor = openEditor (options);
    // With no check time stored, frame 30 starts a request.
    editor->tick (30);
    ASSERT_TRUE (editor->getUpdateCheck().isCheckRunning());
    ASSERT_TRUE (server.waitForRequests (1, std::chrono::seconds (5)));

    const auto start = Clock::now();
    closeEditor (editor);
    EXPECT_LT (Clock::now() - start, std::chrono::seconds (3));
    // The server sees its connection closed without an answer, which shows the request was
    // dropped, not just left behind.
    EXPECT_TRUE (server.waitForUnansweredConnectionClosed (std::chrono::seconds (5)));
    // A cancelled check writes no time, so the next editor asks again.
    EXPECT_EQ (stored (updateSection, "time"), "<absent>");
}

// "Check for updates" on the open settings page ends in what the check found, not in
// "Searching..." for good.
TEST_F (EditorTest, TheOutcomeOfACheckReachesTheOpenSettingsPage)
{
    using Response = testing_support::LocalHttpServer::Response;

    const struct
    {
        const char* what;
        Response response;
        const char* status;
        bool downloadEnabled;
    } cases[] {
        { "a newer version", Response::text ("1.2"), "A product update is available!\nPlease download version 1.2", true },
        { "not found", Response::text ("Not found", 404), "Can't check update, http error status: 404", true },
        { "a portal's login page", Response::html ("<html><body>Log in</body></html>"),
          "Can't check update, the answer was not a version number", true },
    };

    // One server serves every row, each row at its own path ("/0", "/1", "/2") taken from its
    // position in the table.
    testing_support::LocalHttpServer server;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        store (updateSection, "version", ownVersion);
        // Today's stored answer equals the own version, so the page opens with nothing to
        // download.
        store (updateSection, "time", juce::String (juce::Time::currentTimeMillis()));

        TestEditor::Options options;
        options.updateServiceAddress = server.addressServing ("/" + std::to_string (&c - cases), c.response);
        auto editor = openEditor (options);

        // Clicking settings opens the settings page as the editor's window overlay.
        editor->buttonClicked (&editor->settingsButton);
        auto* page = dynamic_cast<SettingsOverlay*> (editor->windowOverlay);
        ASSERT_NE (page, nullptr);
        EXPECT_FALSE ((page->*UpdateControls::download).isEnabled());

        page->buttonClicked (&(page->*UpdateControls::checkNow));
        // The click sets "Searching..." at once, before any answer arrives.
        EXPECT_EQ ((page->*UpdateControls::status).getText(), "Searching...");

        const auto& status = page->*UpdateControls::status;
        EXPECT_TRUE (testing_support::runMessagesUntil ([&] { return status.getText() != "Searching..."; },
                                                        std::chrono::seconds (10)));
        EXPECT_EQ (status.getText(), juce::String (c.status));
        // Download is enabled once any answer arrives, whether it reports a version or an error.
        EXPECT_EQ ((page->*UpdateControls::download).isEnabled(), c.downloadEnabled);
        closeEditor (editor);
    }
}

// An answer that comes after the page was closed, or while another dialog is in the window,
// goes nowhere.
TEST_F (EditorTest, AnAnswerAfterTheSettingsPageClosedTouchesNoDialog)
{
    testing_support::LocalHttpServer server;
    auto slow = testing_support::LocalHttpServer::Response::text ("Not found", 404);
    // The answer comes 300 ms late, after the page is closed below.
    slow.delay = std::chrono::milliseconds (300);

    TestEditor::Options options;
    options.updateServiceAddress = server.addressServing ("/version", slow);
    auto editor = openEditor (options);

    for (const bool otherDialog : { false, true })
    {
        SCOPED_TRACE (otherDialog);
        editor->buttonClicked (&editor->settingsButton);
        auto* page = dynamic_cast<SettingsOverlay*> (editor->windowOverlay);
        ASSERT_NE (page, nullptr);
        page->buttonClicked (&(page->*UpdateControls::checkNow));
        ASSERT_TRUE (testing_support::runMessagesUntil ([&] { return editor->getUpdateCheck().isCheckRunning(); }));

        editor->getDialogWindow()->closeButtonPressed();
        ASSERT_EQ (editor->getDialogWindow(), nullptr);

        // Opens a different dialog in the window before the late answer arrives.
        if (otherDialog)
            editor->menuItemChosen (2);

        const auto* shown = editor->windowOverlay;
        EXPECT_TRUE (testing_support::runMessagesUntil ([&] { return ! editor->getUpdateCheck().isCheckRunning(); },
                                                        std::chrono::seconds (10)));
        // The late answer leaves whatever overlay is shown now untouched.
        EXPECT_EQ (editor->windowOverlay, shown);

        if (otherDialog)
        {
            EXPECT_EQ (editor->windowOverlay->getTitle(), "CREATE USER PRESET");
        }

        // Clears the dialog so the next round opens the settings page from a clean state.
        editor->showOverlayInWindow (nullptr);
    }
}

// The automatic check asks only when the last answer is a day old; otherwise frame 30 takes
// the stored answer.
TEST_F (EditorTest, TheAutomaticCheckAsksAtFrameThirtyAtMostOnceADay)
{
    testing_support::LocalHttpServer server;
    TestEditor::Options options;
    options.updateServiceAddress = server.addressServing ("/version", testing_support::LocalHttpServer::Response::text ("1.2"));
    setGlobal (GlobalParamList::checkForUpdate, 1.0);

    const struct
    {
        const char* name;
        juce::int64 lastCheckAgeMs;     // -1: never checked
        // A day plus one second is old enough to ask again, while an hour is not.
        bool asks;
    } cases[] { { "never checked", -1, true }, { "a day ago", 24 * 60 * 60 * 1000 + 1000, true }, { "an hour ago", 60 * 60 * 1000, false } };

    // The server and its request count persist across rows, so the expected total grows only in
    // rows that ask.
    std::size_t requests = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        // The first row leaves the time unwritten; later rows overwrite whatever an earlier answer
        // stored.
        if (c.lastCheckAgeMs >= 0)
            store (updateSection, "time", juce::String (juce::Time::currentTimeMillis() - c.lastCheckAgeMs));

        auto editor = openEditor (options);
        editor->tick (29);
        // Frame 29 is still too early for the automatic check.
        EXPECT_FALSE (editor->getUpdateCheck().isCheckRunning());
        editor->tick (1);

        if (c.asks)
        {
            ++requests;
            ASSERT_TRUE (server.waitForRequests (requests, std::chrono::seconds (5)));
            // The server answers "1.2", so the check ends by reporting an update.
            ASSERT_TRUE (testing_support::runMessagesUntil ([&] { return editor->getUpdateCheck().isUpdateAvailable(); },
                                                             std::chrono::seconds (5)));
        }

        // The total must match exactly, so the row checked an hour ago must add no request.
        EXPECT_EQ (server.requests().size(), requests);
        closeEditor (editor);
    }
}
