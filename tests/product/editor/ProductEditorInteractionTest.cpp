/*
 * Drives the product editor through its mouse, wheel, key, menu and button handlers and checks the
 * parameters, gestures, stored settings and sizes that follow. Each test starts from the fixture's
 * open editor with all three bands active, so every handle can be hit. Helpers turn a band's
 * handle into editor coordinates and write plain parameter values the way the editor does,
 * followed by a tick. GestureLog reports a (begun, ended) pair per watched parameter, as the
 * mid-drag (1, 0) and post-release (1, 1) expectations show. Tests that need a real window skip
 * when there is no display.
 */
#include "ProductEditorSupport.h"

#include "framework/editor/DynamicHelpOverlay.h"
#include "framework/editor/FakeDesktopServices.h"
#include "support/MenuRows.h"
#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <map>

using namespace product_editor_test;
namespace P = ProductParameter;

namespace
{
    using editor_test::GestureLog;

    class InteractionTest : public testing::Test, public ProductEditorFixture
    {
    protected:
        // Runs before each test: opens the editor, then switches every band on.
        void SetUp() override
        {
            open();

            // Every band on, so that every handle can be hit.
            for (const int active : { P::bandActive, P::bandActive2, P::bandActive3 })
                processor->setParameterFromEditor (active, 1.0f);

            // The tick lets the editor take the three activations before any test aims at their
            // handles.
            editor->tick (2);
        }

        // A handle's place in the editor's coordinates.
        juce::Point<float> handlePosition (int band)
        {
            // Handle coordinates are relative to the display, so the display's top is added to y
            // to reach the editor's coordinates.
            const auto* h = editor->getHandleArea().getHandle (band);
            return { h->x, h->y + (float) editor->getDisplay().getY() };
        }

        double value (int index)                { return parameter (index).getValue(); }

        // Takes a plain value, e.g. 15000 for a frequency, converts it to the parameter's
        // normalised range and ticks so the editor shows it.
        void setPlain (int index, double v)
        {
            processor->setParameterFromEditor (index, parameter (index).valueToNormalised (v));
            editor->tick (1);
        }

        // Drops the position so that comparisons see only width and height.
        juce::Rectangle<int> size()             { return editor->getBounds().withZeroOrigin(); }
    };
}

//==============================================================================
TEST_F (InteractionTest, DraggingAHandleMovesItsBandAfterFourPixelsAsOneGesture)
{
    // Only frequency and range are watched; other parameters the drag may touch are not counted.
    GestureLog log (*processor, { P::freq, P::range });
    const auto start = handlePosition (0);
    const double freqBefore = value (P::freq);

    {
        testing_support::MouseGesture press (*editor, start);

        // Within the first four pixels of travel the handle stays put.
        press.dragTo (start + juce::Point<float> (2.0f, 0.0f));
        // Four pixels of travel is still inside the dead zone: the frequency must not have moved
        // yet.
        press.dragTo (start + juce::Point<float> (4.0f, 0.0f));
        EXPECT_EQ (value (P::freq), freqBefore);

        press.dragTo (start + juce::Point<float> (40.0f, 0.0f));
        // Moving up as well as right changes the range as well as the frequency within the same
        // press.
        press.dragTo (start + juce::Point<float> (80.0f, -30.0f));
        EXPECT_GT (value (P::freq), freqBefore);
        EXPECT_GT (value (P::range), 0.0);
        // While the button is held the frequency gesture has begun but not ended.
        EXPECT_EQ (log.of (P::freq), std::make_pair (1, 0));
        press.release();
    }

    // After release each dragged parameter shows exactly one begun and one ended gesture.
    EXPECT_EQ (log.of (P::freq), std::make_pair (1, 1));
    EXPECT_EQ (log.of (P::range), std::make_pair (1, 1));
    EXPECT_FALSE (editor->getHandleArea().isAnyPressed());
    EXPECT_FALSE (editor->isDisplayFrozen());
}

TEST_F (InteractionTest, AHandlePushedPastItsLimitFollowsAsSoonAsTheMouseTurns)
{
    // Near the top of the range, so a 2000 pixel drag pins the frequency at its maximum.
    setPlain (P::freq, 15000.0);
    const auto start = handlePosition (0);
    testing_support::MouseGesture press (*editor, start);
    press.dragTo (start + juce::Point<float> (2000.0f, 0.0f));
    EXPECT_DOUBLE_EQ (value (P::freq), parameter (P::freq).getMaximum());

    const auto right = (float) editor->getWidth();
    // Turning back to 100 pixels from the right edge must lower the frequency at once, without
    // first taking back the whole overshoot.
    press.dragTo ({ right - 100.0f, start.y });
    EXPECT_LT (value (P::freq), parameter (P::freq).getMaximum());
}

TEST_F (InteractionTest, ClicksOnAHandleWithOtherButtonsAndAlt)
{
    // Band 1 starts with a nonzero range and shape 0, so the reset and the shape steps below are
    // visible.
    setPlain (P::range2, -6.0);
    setPlain (P::shape2, 0.0);

    {
        GestureLog log (*processor, { P::range2 });
        // Alt with the left button resets the range to 0 as one complete gesture.
        testing_support::MouseGesture alt (*editor, handlePosition (1),
                                           juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
        alt.release();
        EXPECT_NEAR (value (P::range2), 0.0, 1.0e-6);
        EXPECT_EQ (log.of (P::range2), std::make_pair (1, 1));
    }

    editor->tick (1);
    // The Alt click leaves the selection on band 0.
    EXPECT_EQ (editor->getSelectedBand(), 0);     // Alt selects nothing

    // Each right click advances the shape by one: from 0 it goes to 1, 2, 3 and wraps back to 0 on
    // the fourth.
    for (const int expected : { 1, 2, 3, 0 })
    {
        testing_support::MouseGesture right (*editor, handlePosition (1), juce::ModifierKeys::rightButtonModifier);
        right.release();
        EXPECT_EQ (parameter (P::shape2).getIntValue(), expected);
    }

    // No popup menu may have been left open by the right clicks.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());
    editor->tick (1);
    EXPECT_EQ (editor->getSelectedBand(), 1);

    // A middle click flips band 3's bypass, whichever way it started.
    const bool bypassed = parameter (P::bandBypass3).getBoolValue();
    testing_support::MouseGesture middle (*editor, handlePosition (2), juce::ModifierKeys::middleButtonModifier);
    middle.release();
    EXPECT_NE (parameter (P::bandBypass3).getBoolValue(), bypassed);
}

TEST_F (InteractionTest, WheelOverAHandleStepsItsWidthAsOneGesture)
{
    setPlain (P::shape, 0.0);
    GestureLog log (*processor, { P::bw });
    const float before = parameter (P::bw).getNormalisedValue();
    const float step = parameter (P::bw).getNormalisedStep (true);

    // A plain upward turn counts as -1: one step up.
    editor->mouseWheelMove (testing_support::makeMouseEvent (*editor, handlePosition (0)),
                            testing_support::makeWheel (testing_support::windowsNotch));
    // One notch up raises the width by exactly one normalised step, as one gesture.
    EXPECT_NEAR (parameter (P::bw).getNormalisedValue(), before + step, 1.0e-6);
    EXPECT_EQ (log.of (P::bw), std::make_pair (1, 1));

    // The same notch with its last flag set steps back down by one step.
    editor->mouseWheelMove (testing_support::makeMouseEvent (*editor, handlePosition (0)),
                            testing_support::makeWheel (testing_support::windowsNotch, false, true));
    EXPECT_NEAR (parameter (P::bw).getNormalisedValue(), before, 1.0e-6);

    // Away from the handles the wheel does nothing.
    editor->mouseWheelMove (testing_support::makeMouseEvent (*editor, { 5.0f, 5.0f }),
                            testing_support::makeWheel (testing_support::windowsNotch));
    EXPECT_NEAR (parameter (P::bw).getNormalisedValue(), before, 1.0e-6);
}

TEST_F (InteractionTest, DoubleClickSwitchesBandsOffAndOnWhereClicked)
{
    setPlain (P::bandActive3, 0.0);
    editor->tick (1);

    // The display's bounds in the editor; the spots below are picked against it.
    const auto& plotArea = editor->getDisplay().getBounds();

    // The margins keep the resize strips and the band panel out.
    for (const auto outside : { juce::Point<float> ((float) editor->getWidth() - 10.0f, (float) plotArea.getY() + 150.0f),
                                juce::Point<float> ((float) plotArea.getCentreX(), (float) editor->getHeight() - 100.0f) })
    {
        // Double clicks in the right margin or near the bottom land on the resize strips or the
        // band panel and must not switch a band on.
        editor->mouseDoubleClick (testing_support::makeMouseEvent (*editor, outside));
        EXPECT_FALSE (parameter (P::bandActive3).getBoolValue());
    }

    // Band 3 is the only inactive band, so a double click on empty plot switches it on,
    // unbypassed, and selects it as index 2.
    const juce::Point<float> spot ((float) plotArea.getCentreX() + 40.0f, (float) plotArea.getY() + 150.0f);
    editor->mouseDoubleClick (testing_support::makeMouseEvent (*editor, spot));
    editor->tick (1);

    EXPECT_TRUE (parameter (P::bandActive3).getBoolValue());
    EXPECT_FALSE (parameter (P::bandBypass3).getBoolValue());
    EXPECT_EQ (editor->getSelectedBand(), 2);

    auto& plot = editor->getDisplay().getPlot();
    // The expected frequency interpolates logarithmically between the plot's limits at the clicked
    // x, with a 0.1% tolerance.
    const double expectedFreq = logInterpolate (spot.x, (float) plot.getWidth(), plot.getMinFrequency(), plot.getMaxFrequency());
    EXPECT_NEAR (value (P::freq3), expectedFreq, expectedFreq * 1.0e-3);

    // On a handle: that band goes off, and the last one visible stays on.
    editor->mouseDoubleClick (testing_support::makeMouseEvent (*editor, handlePosition (2)));
    editor->tick (1);
    EXPECT_FALSE (parameter (P::bandActive3).getBoolValue());
    EXPECT_NE (editor->getSelectedBand(), 2);

    // With bands 2 and 3 off, band 0 is the only one left, so its double click must keep it on.
    setPlain (P::bandActive2, 0.0);
    editor->tick (1);
    editor->mouseDoubleClick (testing_support::makeMouseEvent (*editor, handlePosition (0)));
    EXPECT_TRUE (parameter (P::bandActive).getBoolValue());
}

TEST_F (InteractionTest, PressesAtTheEdgesResizeWithinTheLimits)
{
    // Starts from a known size so the expected sizes below can be worked out.
    editor->setEditorSize (1000, 700);
    ASSERT_EQ (size(), juce::Rectangle<int> (1000, 700));

    // Presses 29 pixels in from both edges, 9 from the right one and 9 from the bottom one.
    const struct
    {
        // Label for the trace.
        const char* where;
        // Distance of the press from the right and bottom edges.
        juce::Point<float> fromBottomRight;
        // Expected size after a 20 by 10 pixel drag.
        juce::Rectangle<int> after;
    } cases[] {
        { "corner", { 29.0f, 29.0f }, { 1020, 710 } },
        { "right strip", { 9.0f, 300.0f }, { 1040, 710 } },
        { "bottom strip", { 500.0f, 9.0f }, { 1040, 720 } },
    };

    // The cases run in order on the same editor: the corner grows 1000x700 to 1020x710, the right
    // strip adds only width to reach 1040x710, and the bottom strip adds only height to reach
    // 1040x720.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.where);
        const juce::Point<float> at ((float) editor->getWidth() - c.fromBottomRight.x,
                                     (float) editor->getHeight() - c.fromBottomRight.y);
        testing_support::MouseGesture press (*editor, at);
        press.dragTo (at + juce::Point<float> (20.0f, 10.0f));
        press.release();
        EXPECT_EQ (size(), c.after);
        // Each resize is also written to the instance properties.
        EXPECT_EQ (processor->getInstanceProperties().getIntAttribute ("width"), c.after.getWidth());
        EXPECT_EQ (processor->getInstanceProperties().getIntAttribute ("height"), c.after.getHeight());
    }

    // The corner cannot make the editor smaller than the minimum.
    {
        // Dragging the corner far off the top left clamps at the 772x429 minimum.
        testing_support::MouseGesture press (*editor, { (float) editor->getWidth() - 5.0f, (float) editor->getHeight() - 5.0f });
        press.dragTo ({ -2000.0f, -2000.0f });
    }

    EXPECT_EQ (size(), juce::Rectangle<int> (772, 429));

    // Each side is capped at 8192.
    editor->setEditorSize (20000, 9000);
    EXPECT_EQ (size(), juce::Rectangle<int> (8192, 8192));
}

TEST_F (InteractionTest, DefaultSizeIsStoredAndJudgedAtScaleOne)
{
    const struct
    {
        // Scale set before the default size is read.
        float scale;
        // Expected default with nothing stored: 700x554 at scale one, times 1.5 gives 1050x831.
        juce::Point<int> nothingStored;
    } defaults[] { { 1.0f, { 700, 554 } }, { 1.5f, { 1050, 831 } } };

    for (const auto& d : defaults)
    {
        editor->setScale (d.scale);
        EXPECT_EQ (editor->getDefaultEditorSize(), d.nothingStored);
        EXPECT_TRUE (editor->isFactoryDefaultSize());
    }

    editor->setScale (1.25f);
    editor->setEditorSize (1000, 536);
    // Saving stores the size at scale one: a width of 1000 at scale 1.25 is stored as 800.
    editor->menuItemChosen (WqxHalcyraAudioProcessorEditor::saveDefaultSizeItem);
    EXPECT_EQ (stored ("custom_default_editor_size", "w"), "800");
    EXPECT_EQ (stored ("custom_default_editor_size", "h"), "400");

    // Overwrites the stored default so the checks below start from a known custom size.
    store ("custom_default_editor_size", "w", "800");
    store ("custom_default_editor_size", "h", "500");

    // A custom default, once stored, is not the factory one at any scale.
    for (const float scale : { 1.0f, 1.25f, 1.5f })
    {
        SCOPED_TRACE (scale);
        editor->setScale (scale);
        EXPECT_FALSE (editor->isFactoryDefaultSize());
    }

    // Reset goes back to scale one and the stored width of 800.
    editor->menuItemChosen (WqxHalcyraAudioProcessorEditor::resetSizeItem);
    EXPECT_EQ (editor->getScale(), 1.0f);
    EXPECT_EQ (size(), juce::Rectangle<int> (800, 529));

    editor->menuItemChosen (WqxHalcyraAudioProcessorEditor::revertDefaultSizeItem);
    // Reverting writes 0 as the stored width, which counts as nothing stored.
    EXPECT_EQ (stored ("custom_default_editor_size", "w"), "0");
    EXPECT_TRUE (editor->isFactoryDefaultSize());

    // The factory default is narrower than the minimum: it opens at the minimum width.
    editor->menuItemChosen (WqxHalcyraAudioProcessorEditor::resetSizeItem);
    // The factory width of 700 is below the minimum of 772, so the reset opens at 772 wide with
    // the factory height.
    EXPECT_EQ (size(), juce::Rectangle<int> (772, 554));
}

TEST_F (InteractionTest, ContextMenuItemsAndTheirSettings)
{
    // Fast animations on and smoothing at 1, so their menu rows should be ticked.
    store ("animations", "fast", "1");
    setPlain (P::analyzerSmoothing, 1.0);

    const auto rows = testing_support::menuRows (editor->buildContextMenu ({}));
    std::map<int, testing_support::MenuRow> byId;
    std::vector<juce::String> texts;

    // Separators are recorded as "-" in the text list; rows with id 0 are not indexed by id.
    for (const auto& r : rows)
    {
        if (r.id != 0)
            byId[r.id] = r;

        texts.push_back (r.separator ? "-" : r.text);
    }

    // A separator leading a menu is not shown.
    const std::vector<juce::String> expectedTexts {
        "Use Equal Loudness Bypass", "-", "Analyzer Smoothing", "Raw", "1/12 oct", "Human", "Fast Animations",
        "High Contrast", "-", "Plugin Size", "Fullscreen", "Reset Plugin Size To Default", "Defaults",
        "Use This Plugin's Size As New Default", "Revert To Factory Settings", "-", "User Interface Scale", "100%",
        "125%", "150%", "-", "Instance: " + processor->getInstanceName(), "-", "Copy State (Ctrl+C)",
        "Paste State (Ctrl+V)", "Share State..."
    };

    EXPECT_EQ (texts, expectedTexts);
    // The items below show ids 90010 to 90012 map to smoothing 0 to 2, so only 90011 is ticked for
    // smoothing 1.
    EXPECT_TRUE (byId[90011].ticked);
    EXPECT_FALSE (byId[90010].ticked);
    EXPECT_TRUE (byId[61000].ticked);
    EXPECT_FALSE (byId[62000].ticked);
    EXPECT_FALSE (byId[110000].ticked);
    EXPECT_FALSE (byId[60002].enabled);      // nothing stored
    EXPECT_TRUE (byId[60001].enabled);

    // Each item is chosen in order on the same editor, then its effect is checked.
    const struct
    {
        int id;
        std::function<bool()> done;
    } items[] {
        { 61000, [this] { return stored ("animations", "fast") == "0"; } },
        { 62000, [this] { return stored ("highcontrast", "active") == "1"; } },
        { 90010, [this] { return parameter (P::analyzerSmoothing).getIntValue() == 0; } },
        { 90012, [this] { return parameter (P::analyzerSmoothing).getIntValue() == 2; } },
        { 110000, [this] { return parameter (P::useEqualLoudnessBypass).getBoolValue(); } },
        { 21, [this] { return editor->getScale() == 1.25f; } },
    };

    for (const auto& item : items)
    {
        SCOPED_TRACE (item.id);
        editor->menuItemChosen (item.id);
        EXPECT_TRUE (item.done());
    }
}

TEST_F (InteractionTest, HelpNamesTwentySevenProductTargetsAfterTheToolbars)
{
    // The overlay comes in fresh, so its targets are only what the editor registers.
    DynamicHelpOverlay help (processor->getName());
    editor->registerHelpTargets (help);

    const auto& targets = help.getHelpTargets();
    // Five toolbar targets come first, then the 27 product targets.
    ASSERT_EQ (targets.size(), 5u + 27u);

    const char* const ids[] { "fullscreen", "resize", "resizeH", "resizeV", "resizeHandle", "modulation", "frequency",
                              "q", "shape", "range", "outputGain", "speed", "even", "odd", "trim", "weighting",
                              "bandBypass", "bypass", "delta", "solo", "analyzerIn", "analyzerOut", "sc", "quality",
                              "channelMode", "display", "energy" };

    for (size_t i = 0; i < 27; ++i)
        EXPECT_EQ (targets[5 + i].id, ids[i]);

    // Target 6 is "resize", the second product id, and covers the resize corner with side 3.
    EXPECT_EQ (targets[6].area, editor->getResizeCorner());
    EXPECT_EQ (targets[6].side, 3);
    // Target 11 is "frequency"; its knob lives in the display, so its bounds are offset by the
    // display's position.
    EXPECT_EQ (targets[11].area, control ("freqKnob").getBounds() + editor->getDisplay().getPosition());
}

TEST_F (InteractionTest, FullScreenInARealWindowRestoresSizeAndScale)
{
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    editor->setScale (1.25f);
    editor->setEditorSize (1000, 600);
    // Full screen needs the editor in a real desktop window.
    testing_support::DesktopWindow window (*editor, editor->getWidth(), editor->getHeight());
    auto* host = editor->getParentComponent();
    const auto before = editor->getBounds();

    editor->menuItemChosen (WqxHalcyraAudioProcessorEditor::fullscreenItem);
    ASSERT_TRUE (editor->isInFullScreen());
    EXPECT_TRUE (editor->isOnDesktop());
    // In full screen the editor leaves its parent and sits on the desktop itself, at 1920x1080
    // here.
    EXPECT_EQ (editor->getParentComponent(), nullptr);
    EXPECT_EQ (size(), juce::Rectangle<int> (1920, 1080));
    EXPECT_FALSE (control ("resizeHandle").isVisible());

    // Sizes asked for in full screen are ignored and never stored.
    editor->setEditorSize (900, 500);
    EXPECT_EQ (size(), juce::Rectangle<int> (1920, 1080));
    EXPECT_EQ (processor->getInstanceProperties().getIntAttribute ("width"), 1000);

    const auto rows = testing_support::menuRows (editor->buildContextMenu ({}));
    bool offersExit = false, hasScale = false;

    for (const auto& r : rows)
    {
        offersExit |= r.id == WqxHalcyraAudioProcessorEditor::exitFullscreenItem;
        // Id 20 is the scale submenu, which full screen drops; the size items and "Defaults" are
        // present but disabled.
        hasScale |= r.id == 20;

        if (r.id == 60000 || r.id == 60001 || r.id == 60002 || r.text == "Defaults")
        {
            EXPECT_FALSE (r.enabled) << r.text;
        }
    }

    EXPECT_TRUE (offersExit);
    EXPECT_FALSE (hasScale);

    // In full screen no press resizes.
    {
        // A press and drag at the bottom-right corner, where the resize strips would be outside
        // full screen.
        testing_support::MouseGesture press (*editor, { 1915.0f, 1075.0f });
        press.dragTo ({ 1800.0f, 900.0f });
    }

    EXPECT_EQ (size(), juce::Rectangle<int> (1920, 1080));

    // Other keys are not consumed; Escape is, and restores the parent, bounds and scale from
    // before.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('x'), editor.get()));
    EXPECT_TRUE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), editor.get()));
    EXPECT_FALSE (editor->isInFullScreen());
    EXPECT_EQ (editor->getParentComponent(), host);
    EXPECT_EQ (editor->getBounds(), before);
    EXPECT_EQ (editor->getScale(), 1.25f);
    EXPECT_TRUE (control ("resizeHandle").isVisible());
    // Once out of full screen Escape is no longer consumed.
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), editor.get()));

    // The button goes in and out as well.
    editor->buttonClicked (&control<juce::Button> ("fullScreenButton"));
    EXPECT_TRUE (editor->isInFullScreen());
    editor->buttonClicked (&control<juce::Button> ("fullScreenButton"));
    EXPECT_FALSE (editor->isInFullScreen());
    EXPECT_EQ (editor->getBounds(), before);
}

TEST_F (InteractionTest, TheTickKeepsFullScreenOnTheDisplayAndEntersItAgainWhenTheUserComesBack)
{
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    using Owner = platform::ForegroundOwner;
    // The fake desktop lets the test choose which process owns the foreground window.
    testing_support::FakeDesktopServices desktop;
    testing_support::DesktopWindow window (*editor, editor->getWidth(), editor->getHeight());

    // The widths the editor takes: going out of full screen and in again shows as its own width,
    // then the display's.
    struct Widths : juce::ComponentListener
    {
        // Only resizes are recorded, so moves do not add entries.
        void componentMovedOrResized (juce::Component& c, bool, bool wasResized) override
        {
            if (wasResized)
                seen.push_back (c.getWidth());
        }

        std::vector<int> seen;
    } widths;
    editor->addComponentListener (&widths);

    // Outside full screen the tick leaves the editor alone, whoever is in front.
    const auto before = editor->getBounds();

    // Outside full screen the tick must not resize whatever owns the foreground.
    for (const auto owner : { Owner::otherProcess, Owner::none, Owner::thisProcess })
    {
        desktop.foregroundOwner = owner;
        editor->tick (2);
    }

    EXPECT_FALSE (editor->isInFullScreen());
    EXPECT_FALSE (editor->isFullScreenReentryPending());
    EXPECT_EQ (editor->getBounds(), before);
    EXPECT_TRUE (widths.seen.empty());

    editor->enterFullscreen();
    ASSERT_TRUE (editor->isInFullScreen());

    // Whatever resizes the window in full screen, the next tick sizes it to the display again.
    editor->setBounds (editor->getX(), editor->getY(), 900, 500);
    editor->tick (1);
    EXPECT_EQ (size(), juce::Rectangle<int> (1920, 1080));

    // Back from another application, with this process or no window in front: out and in once.
    for (const auto back : { Owner::thisProcess, Owner::none })
    {
        desktop.foregroundOwner = Owner::otherProcess;
        widths.seen.clear();
        editor->tick (3);
        EXPECT_TRUE (editor->isFullScreenReentryPending());
        EXPECT_TRUE (widths.seen.empty());

        desktop.foregroundOwner = back;
        editor->tick (3);
        EXPECT_FALSE (editor->isFullScreenReentryPending());
        EXPECT_EQ (widths.seen, (std::vector<int> { before.getWidth(), 1920 }));
        EXPECT_TRUE (editor->isInFullScreen());
        EXPECT_TRUE (editor->isOnDesktop());
        EXPECT_EQ (size(), juce::Rectangle<int> (1920, 1080));
    }

    // Leaving full screen while another application is in front does not bring it back later.
    desktop.foregroundOwner = Owner::otherProcess;
    editor->tick (1);
    editor->exitFullscreen();
    EXPECT_FALSE (editor->isFullScreenReentryPending());
    desktop.foregroundOwner = Owner::thisProcess;
    editor->tick (2);
    EXPECT_FALSE (editor->isInFullScreen());
    EXPECT_EQ (editor->getBounds(), before);

    // Detaches the local listener before it is destroyed, since the fixture's editor lives on.
    editor->removeComponentListener (&widths);
}

TEST_F (InteractionTest, ButtonsAndCombosWriteTheirParametersAsGestures)
{
    GestureLog log (*processor, { P::bypass, P::precision, P::even2 });

    // The state is set without notification and the handler called directly, so the handler reads
    // the new state itself.
    auto& bypass = control<juce::Button> ("bypassButton");
    bypass.setToggleState (true, juce::dontSendNotification);
    editor->buttonClicked (&bypass);
    EXPECT_TRUE (parameter (P::bypass).getBoolValue());
    EXPECT_EQ (log.of (P::bypass), std::make_pair (1, 1));

    auto& precision = control<juce::ComboBox> ("precisionCombo");
    // Combo ids count from 1 while the parameter counts from 0: id 3 gives precision 2.
    precision.setSelectedId (3, juce::dontSendNotification);
    editor->comboBoxChanged (&precision);
    EXPECT_EQ (parameter (P::precision).getIntValue(), 2);
    EXPECT_EQ (log.of (P::precision), std::make_pair (1, 1));

    // With band 1 selected the shared even button writes band 2's even parameter.
    setPlain (P::selectedBand, 1.0);
    auto& even = control<juce::Button> ("evenButton");
    even.setToggleState (true, juce::dontSendNotification);
    editor->buttonClicked (&even);
    EXPECT_TRUE (parameter (P::even2).getBoolValue());
    EXPECT_EQ (log.of (P::even2), std::make_pair (1, 1));
}

TEST_F (InteractionTest, APressOnTheDisplayFreezesAndShowsTheReadOutsUnlessFreezingIsOff)
{
    auto& plot = editor->getDisplay().getPlot();
    const juce::Point<float> empty (60.0f, (float) editor->getDisplay().getY() + 60.0f);

    for (const bool freezeOff : { false, true })
    {
        SCOPED_TRACE (freezeOff);
        // A stored freeze value of "1" turns freezing off: the press still holds the plot but does
        // not freeze it.
        store ("plot", "freeze", freezeOff ? "1" : "0");

        testing_support::MouseGesture press (*editor, empty);
        EXPECT_TRUE (plot.isMouseHeld());
        EXPECT_EQ (editor->isDisplayFrozen(), ! freezeOff);
        press.release();

        // Release clears both the held mouse and the freeze.
        EXPECT_FALSE (plot.isMouseHeld());
        EXPECT_FALSE (editor->isDisplayFrozen());
    }

    // A press on a handle neither freezes nor, with the right button, shows the read-outs.
    testing_support::MouseGesture right (*editor, handlePosition (0), juce::ModifierKeys::rightButtonModifier);
    EXPECT_FALSE (plot.isMouseHeld());
    EXPECT_FALSE (editor->isDisplayFrozen());
}

TEST_F (InteractionTest, AVst2HostDeletingItsWindowDuringFullScreenTakesTheEditorBackFirst)
{
    if (! testing_support::hasDisplay())
        GTEST_SKIP() << "needs a display";

    // Marks the next processor as a VST2 one, then resets the type so later processors are not
    // marked too.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST);
    auto vstProcessor = std::make_unique<WqxHalcyraAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (vstProcessor->wrapperType, juce::AudioProcessor::wrapperType_VST);

    // The host's window owns what it holds, as the plug-in wrapper's window does.
    juce::Component hostContent;
    // Created with new: the host component's deleteAllChildren below is what deletes it.
    auto* productEditor = new WqxHalcyraAudioProcessorEditor (*vstProcessor);
    hostContent.addAndMakeVisible (productEditor);
    testing_support::DesktopWindow window (hostContent, productEditor->getWidth(), productEditor->getHeight());

    productEditor->enterFullscreen();
    ASSERT_TRUE (productEditor->isInFullScreen());
    // While full screen, the host holds only a hidden placeholder.
    ASSERT_EQ (hostContent.getNumChildComponents(), 1);        // the placeholder
    EXPECT_FALSE (hostContent.getChildComponent (0)->isVisible());

    // Deletes what the host holds, as a host closing its window would.
    hostContent.deleteAllChildren();

    // The editor came back in before it went, so nothing of it is left on the desktop.
    EXPECT_EQ (hostContent.getNumChildComponents(), 0);
    EXPECT_FALSE (vstProcessor->isEditorPresent());
    EXPECT_EQ (juce::Desktop::getInstance().getKioskModeComponent(), nullptr);
}
