/*
 * The overlay is driven by hand: the fixture stops its timer and calls timerCallback itself, while
 * a FakeDesktopServices supplies the mouse position, button state, click and wheel counts, window
 * activity and alerts. Each test registers targets by id on a 400 x 300 overlay, moves the fake
 * mouse and counts ticks to check when the tip appears, which title it carries, where it sits and
 * what hides it. Help texts come from the built-in ids, optionally changed by a user JSON file at
 * getUserHelpFile, which TearDown deletes so each test builds from the built-in texts unless it
 * writes its own.
 */
#include "framework/editor/DynamicHelpOverlay.h"
#include "FakeDesktopServices.h"
#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <memory>

using testing_support::FakeDesktopServices;

namespace
{
    // Three targets of the toolbar's ids: A and B side by side, C apart; ticks are driven here,
    // with the mouse and the desktop's state set by the test.
    class DynamicHelpOverlayTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The tip is a window of its own.
            testing_support::allowWindowsWithoutWindowManager();
            // Every test starts with the three targets registered and no ticks run yet.
            makeOverlay();
        }

        void TearDown() override
        {
            overlay.reset();
            // Any file written by writeUserHelpFile is removed here, so the next test's overlay is
            // built without it.
            getUserHelpFile ("WQX Velunor").deleteRecursively();
        }

        void makeOverlay()
        {
            // The previous overlay is destroyed before the new one is built, so two never exist at
            // once.
            overlay.reset();
            overlay = std::make_unique<DynamicHelpOverlay> ("WQX Velunor");
            // With the timer stopped, ticks come only from tick(), so the tick counts the tests
            // expect are exact.
            overlay->stopTimer();
            overlay->setSize (400, 300);
            // Registration order gives the indices 0, 1 and 2 that getShownTarget and
            // getHoveredTarget report; the tests expect these ids to carry the titles "A/B
            // States", "Inline Help Tooltips" and "Preferences".
            overlay->addHelpTarget (a, "abStates", DynamicHelpTip::below);
            overlay->addHelpTarget (b, "help", DynamicHelpTip::below);
            overlay->addHelpTarget (c, "settings", DynamicHelpTip::below);
        }

        void tick (int times = 1)
        {
            for (int i = 0; i < times; ++i)
                overlay->timerCallback();
        }

        void moveTo (juce::Rectangle<int> area, int offset = 0)
        {
            // The 2-pixel inset keeps the pointer inside the target rather than on its corner; an
            // offset of 20 moves within it, e.g. a at x 10 gives x 32, still inside its width of
            // 50.
            desktop.mouse = area.getPosition() + juce::Point<int> (2 + offset, 2);
        }

        bool tipShown() const                   { return overlay->getTip().isVisible(); }
        juce::String tipTitle() const           { return overlay->getTip().getTitle(); }

        // The mouse has been away from every target for a while: no tip flow to continue.
        void idleOutside()
        {
            // The point (390, 290) is inside the overlay but outside all three targets, and four
            // ticks there are more than the two after which entering a target no longer continues
            // the flow.
            desktop.mouse = { 390, 290 };
            tick (4);
            ASSERT_FALSE (tipShown());
        }

        void showTipOverA()
        {
            idleOutside();
            moveTo (a);
            // Seven ticks is the delay of a first tip, as the first test checks tick by tick.
            tick (7);
            ASSERT_TRUE (tipShown());
            ASSERT_EQ (tipTitle(), "A/B States");
        }

        FakeDesktopServices desktop;
        const juce::Rectangle<int> a { 10, 10, 50, 20 }, b { 60, 10, 50, 20 }, c { 200, 150, 50, 50 };
        std::unique_ptr<DynamicHelpOverlay> overlay;
    };

    void writeUserHelpFile (const std::string& bytes)
    {
        // The bytes are written raw, so the tests can feed malformed, oversized or deeply nested
        // content.
        const auto file = getUserHelpFile ("WQX Velunor");
        file.deleteRecursively();
        // The parent folder is created first so the file can be written where no user help folder
        // exists yet.
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    }
}

TEST_F (DynamicHelpOverlayTest, FirstTipAppearsOnTheSeventhTickOverATarget)
{
    idleOutside();
    moveTo (a);

    for (int t = 1; t <= 6; ++t)
    {
        // Moving within the target does not restart the count.
        if (t == 3)
            moveTo (a, 20);

        tick();
        EXPECT_FALSE (tipShown()) << "tick " << t;
    }

    tick();
    EXPECT_TRUE (tipShown());
    EXPECT_EQ (tipTitle(), "A/B States");
    // Index 0 is a, the first target registered.
    EXPECT_EQ (overlay->getShownTarget(), 0);

    // Placed below its target: the window reaches up to the target's bottom edge by the
    // pointer's margin.
    EXPECT_EQ (overlay->getTip().getY(), a.getBottom());
    EXPECT_EQ (overlay->getTip().getAlpha(), 1.0f);
}

TEST_F (DynamicHelpOverlayTest, RightAfterSwitchingOnTheTargetUnderTheMouseShowsAtOnce)
{
    // No idleOutside here: a freshly built overlay shows the tip on the very first tick over a
    // target.
    moveTo (c);
    tick();
    EXPECT_TRUE (tipShown());
    EXPECT_EQ (tipTitle(), "Preferences");
}

TEST_F (DynamicHelpOverlayTest, ATipUpFollowsTheMouseToTheNextTargetAtOnce)
{
    showTipOverA();

    // With a tip already up there is no seven-tick wait: one tick over b replaces the title and
    // the target area.
    moveTo (b);
    tick();
    EXPECT_TRUE (tipShown());
    EXPECT_EQ (tipTitle(), "Inline Help Tooltips");
    EXPECT_EQ (overlay->getShownTarget(), 1);
    EXPECT_EQ (overlay->getTip().getTargetArea(), b);
}

TEST_F (DynamicHelpOverlayTest, EnteringATargetWithinTwoTicksOfLeavingOneKeepsTheHelpFlowing)
{
    // The tick that hides the tip counts as the first tick away, so ticksAway is the number of
    // ticks outside before c is entered: 1 and 2 show c's tip at once, 3 does not.
    for (const int ticksAway : { 1, 2, 3 })
    {
        SCOPED_TRACE (ticksAway);
        showTipOverA();

        // The tick that finds the mouse outside hides the tip.
        desktop.mouse = { 390, 290 };
        tick();
        EXPECT_FALSE (tipShown());
        EXPECT_EQ (overlay->getShownTarget(), -1);
        // For ticksAway 1 this runs no ticks at all.
        tick (ticksAway - 1);

        moveTo (c);
        tick();
        EXPECT_EQ (tipShown(), ticksAway <= 2);
    }
}

TEST_F (DynamicHelpOverlayTest, ClickOrWheelHidesTheTipUntilAnotherTarget)
{
    for (const bool wheel : { false, true })
    {
        SCOPED_TRACE (wheel ? "wheel" : "click");
        showTipOverA();

        (wheel ? desktop.wheelMoves : desktop.clicks) += 1;
        tick();
        EXPECT_FALSE (tipShown());

        // The mouse stays on a for ten ticks and then moves within a for ten more: neither brings
        // the tip back.
        tick (10);
        moveTo (a, 20);
        tick (10);
        EXPECT_FALSE (tipShown()) << "not again over the same target";

        // Only a different target ends the suppression, and it shows at once in one tick.
        moveTo (b);
        tick();
        EXPECT_TRUE (tipShown());
        EXPECT_EQ (tipTitle(), "Inline Help Tooltips");
    }
}

TEST_F (DynamicHelpOverlayTest, DraggingIntoATargetOrAnotherActiveWindowHidesTheTipAndStartsOver)
{
    for (const bool dragging : { true, false })
    {
        SCOPED_TRACE (dragging ? "dragging into another target" : "another window active");
        showTipOverA();

        if (dragging)
        {
            // A button held while the mouse reaches c counts as a drag into it.
            desktop.buttonDown = true;
            moveTo (c);
        }
        else
        {
            desktop.windowActive = false;
        }

        tick();
        EXPECT_FALSE (tipShown());
        EXPECT_EQ (overlay->getHoveredTarget(), -1);
        EXPECT_EQ (overlay->getShownTarget(), -1);

        tick (10);
        EXPECT_FALSE (tipShown());

        // The fake desktop is set back so the next iteration's showTipOverA can show a tip again.
        desktop.buttonDown = false;
        desktop.windowActive = true;
    }
}

TEST_F (DynamicHelpOverlayTest, OverlappingTargetsTheFirstRegisteredWins)
{
    // Clearing removes the fixture's three targets, so the two below take indices 0 and 1.
    overlay->clearHelpTargets();
    overlay->addHelpTarget ({ 0, 0, 100, 100 }, "first", 0);
    overlay->addHelpTarget ({ 50, 50, 100, 100 }, "second", 0);

    // (75, 75) lies in both squares and the first one wins; (100, 100) is past the first square's
    // last pixel at 99, so only the second holds it.
    EXPECT_EQ (overlay->findHelpTargetAt ({ 75, 75 }), 0);
    EXPECT_EQ (overlay->findHelpTargetAt ({ 120, 120 }), 1);
    EXPECT_EQ (overlay->findHelpTargetAt ({ 100, 100 }), 1) << "right and bottom edges are outside";
    EXPECT_EQ (overlay->findHelpTargetAt ({ 150, 150 }), -1);
}

TEST_F (DynamicHelpOverlayTest, TargetWithoutTextShowsNoTipNotEvenTheLastOne)
{
    // The id "nowhere" has no built-in text; as index 3 it spans x 110 to 159, beside b, and the
    // point (115, 15) lies in it.
    overlay->addHelpTarget ({ 110, 10, 50, 20 }, "nowhere", 0);
    showTipOverA();

    desktop.mouse = { 115, 15 };
    // Ten ticks exceed the seven-tick delay, so the hidden tip is not a matter of timing.
    tick (10);
    EXPECT_FALSE (tipShown());
}

TEST_F (DynamicHelpOverlayTest, UserFileCanHideChangeAndAddTexts)
{
    // The "help" object holds entries by id: one for a built-in id with the title "*BLIND*", one
    // changing only the title of "sc", and one adding "mine" with both fields.
    writeUserHelpFile (R"({ "help": {
        "abStates": { "title": "*BLIND*", "description": "" },
        "sc": { "title": "My sidechain" },
        "mine": { "title": "My own", "description": "text" } } })");
    // The overlay is rebuilt so that it loads the file just written.
    makeOverlay();
    overlay->addHelpTarget ({ 10, 100, 50, 20 }, "sc", 0);
    overlay->addHelpTarget ({ 10, 200, 50, 20 }, "mine", 0);
    EXPECT_TRUE (desktop.alerts.empty());

    // A blind tip counts as shown: it is up, fully transparent.
    moveTo (a);
    // One tick suffices, as on any freshly built overlay.
    tick();
    EXPECT_TRUE (tipShown());
    EXPECT_EQ (overlay->getTip().getAlpha(), 0.0f);
    EXPECT_EQ (overlay->getShownTarget(), 0);

    desktop.mouse = { 15, 105 };
    tick();
    EXPECT_EQ (overlay->getTip().getAlpha(), 1.0f);
    EXPECT_EQ (tipTitle(), "My sidechain");
    // The entry for "sc" gave no description, and the tip shows this text in its place.
    EXPECT_EQ (overlay->getTip().getDescription(), "Error: description");

    desktop.mouse = { 15, 205 };
    tick();
    EXPECT_EQ (tipTitle(), "My own");
}

TEST_F (DynamicHelpOverlayTest, UnusableUserFileRaisesTheAlertAndTheBuiltInTextsStay)
{
    const struct
    {
        const char* what;
        std::string bytes;
        bool alert;
    } cases[] {
        { "malformed", "{ \"help\": { \"abStates\": { \"title\": \"x\" }", true },
        { "too large", "{ \"pad\": \"" + std::string (static_cast<size_t> (maxHelpFileBytes), 'x') + "\" }", true },
        { "nested deeply", std::string (400000, '[') + std::string (400000, ']'), true },
        { "help as an array", R"({ "help": [ { "abStates": { "title": "x" } } ] })", false },
    };

    for (const auto& file : cases)
    {
        SCOPED_TRACE (file.what);
        desktop.alerts.clear();
        writeUserHelpFile (file.bytes);
        makeOverlay();

        if (file.alert)
        {
            ASSERT_EQ (desktop.alerts.size(), 1u);
            EXPECT_EQ (desktop.alerts[0].title, "Help.json Error");
            EXPECT_TRUE (desktop.alerts[0].message.isNotEmpty());
            EXPECT_EQ (desktop.alerts[0].button, "Ok");
        }
        else
        {
            EXPECT_TRUE (desktop.alerts.empty());
        }

        moveTo (a);
        tick();
        // Whatever the file held, a keeps its built-in title.
        EXPECT_EQ (tipTitle(), "A/B States");
    }

    // A folder in the file's place is ignored without a message.
    desktop.alerts.clear();
    getUserHelpFile ("WQX Velunor").deleteRecursively();
    // A directory at the file's path is created in its place.
    ASSERT_TRUE (getUserHelpFile ("WQX Velunor").createDirectory());
    makeOverlay();
    EXPECT_TRUE (desktop.alerts.empty());
}

TEST_F (DynamicHelpOverlayTest, LayoutSetsTheWidestBubbleAndForgetsTheTargets)
{
    showTipOverA();

    // Resizing hides the tip and forgets both the hovered and the shown target; the tip's widest
    // bubble is asserted at 360 for a width of 1000 and 291 for 700.
    overlay->setSize (1000, 600);
    EXPECT_EQ (overlay->getTip().getMaxWidth(), 360);
    EXPECT_EQ (overlay->getHoveredTarget(), -1);
    EXPECT_EQ (overlay->getShownTarget(), -1);
    EXPECT_FALSE (tipShown());

    overlay->setSize (700, 400);
    EXPECT_EQ (overlay->getTip().getMaxWidth(), 291);

    // The overlay passes its scale on to the tip.
    overlay->setScale (1.5f);
    EXPECT_EQ (overlay->getTip().getScale(), 1.5f);
}

TEST_F (DynamicHelpOverlayTest, ClicksPassThroughToTheEditor)
{
    juce::Component editor;
    editor.setSize (400, 300);
    editor.setVisible (true);
    juce::TextButton control;
    control.setBounds (a);
    editor.addAndMakeVisible (control);
    editor.addAndMakeVisible (*overlay);

    // Though the overlay is added after the button and covers it, the hit test at a's centre still
    // finds the button.
    EXPECT_EQ (editor.getComponentAt (a.getCentre()), &control);
    // The overlay is detached before the local editor is destroyed, since the fixture's unique_ptr
    // outlives the editor.
    editor.removeChildComponent (overlay.get());
}
