/*
 * Handles the editor's mouse, button, combo box, key and menu input, and keeps its size, full
 * screen state and help targets. Every parameter change goes through writeParameter or writePlain,
 * which wrap each single write in its own host gesture. The exception is a handle drag:
 * handleMoved opens one gesture on the first move and endHandleGesture closes it on release. Mouse
 * handlers share lastMousePos, dragDistance, resizing and resizeMode, and each locates a handle by
 * moving the y coordinate into the display's frame. Sizes are stored per instance together with
 * the scale and toolbar height, so they can be converted when the scale changes. keepFullScreen
 * maintains the kiosk window, and a FullScreenHelper left in the host's window reports if the host
 * deletes it.
 */
#include "product/editor/WqxHalcyraAudioProcessorEditor.h"

#include "framework/editor/DesktopServices.h"
#include "framework/editor/DynamicHelpOverlay.h"
#include "product/dsp/ProductParameters.h"
#include "product/dsp/WqxHalcyraAudioProcessor.h"

#include <cmath>

namespace
{
    namespace P = ProductParameter;

    // Config section holding the user's default size at scale 1. getDefaultEditorSize reads it,
    // saveDefaultEditorSize writes it and isFactoryDefaultSize checks it.
    const char* const defaultSizeSection = "custom_default_editor_size";

    // The panel strips along the bottom that the display's mouse areas leave out, at scale 1.
    constexpr int mouseHeldStrip = 160;
    // Bottom strip left out of the double-click area, at scale 1.
    constexpr int doubleClickStrip = 150;
    // Bottom strip left out of the display's help target, at scale 1.
    constexpr int displayHelpStrip = 170;
    // Distance in pixels, at scale 1, that a press must travel in total before pressed handles
    // start to move.
    constexpr int dragThreshold = 4;

    // Rejects the -1 that findHandleAt and gestureHandle use for "none", and any index past the
    // last band.
    bool isBand (int b) noexcept    { return b >= 0 && b < P::numBands; }
}

//==============================================================================
// The host deletes its window with everything in it; this is how the editor learns of that
// while in full screen.
WqxHalcyraAudioProcessorEditor::FullScreenHelper::~FullScreenHelper()
{
    // exitFullscreen clears editor before it destroys the helper, so the editor's own exit does
    // none of the steps below.
    if (editor == nullptr)
        return;

    // Deleted by the host, not by the editor: the editor no longer owns it.
    auto* e = editor;
    // release, not reset: the unique_ptr still points at this object while it is being destroyed,
    // and a reset would delete it a second time.
    e->fullScreenHelper.release();

    // The processor stops counting this editor as its active editor.
    if (e->getAudioProcessor()->getActiveEditor() == e)
        e->getAudioProcessor()->editorBeingDeleted (e);

    // Kiosk mode ends before the editor is put back into the saved parent, where it is added
    // hidden.
    juce::Desktop::getInstance().setKioskModeComponent (nullptr);

    if (e->savedParent != nullptr)
        e->savedParent->addChildComponent (e);

    // Both flags are cleared, so a later keepFullScreen neither keeps this state nor re-enters
    // full screen.
    e->inFullScreen = false;
    e->reenterFullScreen = false;
}

//==============================================================================
void WqxHalcyraAudioProcessorEditor::writeParameter (int index, float normalised)
{
    // Nothing to tell the host of, or to undo.
    if (parameter (index).getNormalisedValue() == normalised)
        return;

    // Each write is its own begin/end pair, so the host sees it as one complete change. Writing a
    // value equal to the current one returns above with no gesture at all.
    quorvaneProcessor.beginHostChangeGesture (index);
    quorvaneProcessor.setParameterFromEditor (index, normalised);
    quorvaneProcessor.endHostChangeGesture (index);
}

void WqxHalcyraAudioProcessorEditor::writePlain (int index, double plain)
{
    // Converts through the parameter's own mapping, so the equality check in writeParameter
    // compares normalised values.
    writeParameter (index, parameter (index).valueToNormalised (plain));
}

void WqxHalcyraAudioProcessorEditor::selectPressedBand (int band)
{
    // The parameter is written first; the local selection is then changed at once rather than
    // waiting for the next frame.
    writePlain (P::selectedBand, band);

    // The drag or wheel step that follows before the next frame acts on this band, not on the
    // one the frame last showed as selected.
    if (selectedBand != band)
        selectBand (band);
}

void WqxHalcyraAudioProcessorEditor::endHandleGesture()
{
    // Does nothing when no drag gesture is open, so a release without a handle move ends nothing.
    if (! isBand (gestureHandle))
        return;

    // Closes the same pair of gestures that handleMoved opened, for the band that opened them.
    quorvaneProcessor.endHostChangeGesture (bandParameter (P::freq, gestureHandle));
    quorvaneProcessor.endHostChangeGesture (bandParameter (P::range, gestureHandle));
    gestureHandle = -1;
}

// A missing or non-numeric value reads as 0 and so as false; any non-zero integer such as "1"
// reads as true.
bool WqxHalcyraAudioProcessorEditor::readSetting (const char* section, const char* key) const
{
    juce::String value;
    paramController->getConfigValue (section, key, value);
    return value.getIntValue() != 0;
}

//==============================================================================
void WqxHalcyraAudioProcessorEditor::mouseMove (const juce::MouseEvent& event)
{
    const auto pos = event.getPosition();
    // Handle positions are in the display's frame, so y is taken relative to the display's top and
    // x is used as it is.
    const int handle = handleArea.findHandleAt ((float) pos.x, (float) (pos.y - display.getY()));

    // No hover highlight while resizing or while the right button is held.
    if (handle >= 0 && ! resizing && ! event.mods.isRightButtonDown())
        handleArea.setHandleHover (handle, true);
    else
        handleArea.clearHover();

    // The plot repaints only above the bottom strip: with a height of 600 and the strip scaled to
    // 160, rows 0 to 439 repaint.
    if (pos.x >= 0 && pos.x < getWidth() && pos.y >= 0 && pos.y < juce::jmax (0, getHeight() - scaled (mouseHeldStrip)))
        repaintPlot();

    // The order matters where areas overlap: the corner wins over both strips, and in full screen
    // the cursor is always the normal one.
    if (inFullScreen)
        setMouseCursor (juce::MouseCursor::NormalCursor);
    else if (resizeCorner.contains (pos))
        setMouseCursor (juce::MouseCursor::BottomRightCornerResizeCursor);
    else if (resizeRightStrip.contains (pos))
        setMouseCursor (juce::MouseCursor::RightEdgeResizeCursor);
    else if (resizeBottomStrip.contains (pos))
        setMouseCursor (juce::MouseCursor::BottomEdgeResizeCursor);
    else
        setMouseCursor (juce::MouseCursor::NormalCursor);
}

void WqxHalcyraAudioProcessorEditor::mouseEnter (const juce::MouseEvent&)
{
    repaintPlot();
}

void WqxHalcyraAudioProcessorEditor::mouseExit (const juce::MouseEvent&)
{
    // A press that leaves the editor starts its drag threshold again from zero.
    dragDistance = 0.0f;
    repaintPlot();
}

void WqxHalcyraAudioProcessorEditor::mouseDown (const juce::MouseEvent& event)
{
    const auto pos = event.getPosition();
    const bool right = event.mods.isRightButtonDown();
    const bool middle = event.mods.isMiddleButtonDown();
    // The reference point from which mouseDrag measures every step.
    lastMousePos = pos;

    const bool inCorner = resizeCorner.contains (pos);
    const bool inBottom = resizeBottomStrip.contains (pos);
    const bool inRight = resizeRightStrip.contains (pos);
    // A right press never resizes, and nothing resizes in full screen.
    resizing = (inCorner || inBottom || inRight) && ! inFullScreen && ! right;
    // 0 resizes both axes, 1 only the width and 2 only the height. The corner takes precedence,
    // then the bottom strip, then the right strip.
    resizeMode = inCorner ? 0 : inBottom ? 2 : inRight ? 1 : 0;

    const int handle = handleArea.findHandleAt ((float) pos.x, (float) (pos.y - display.getY()));

    if (handle >= 0 && ! resizing && isBand (handle))
    {
        // Alt-click resets the band's range to its rounded default and returns early, so the
        // handle is neither pressed nor selected.
        if (event.mods.isAltDown())
        {
            const int range = bandParameter (P::range, handle);
            writePlain (range, std::round (parameter (range).getDefault()));
            return;
        }

        // Right-click cycles the shape through 0 to its maximum and wraps: with a maximum of 3, 3
        // becomes 0. The handle is still pressed and selected below.
        if (right)
        {
            const int shape = bandParameter (P::shape, handle);
            const auto& p = parameter (shape);
            writePlain (shape, (p.getIntValue() + 1) % (p.getMaximumInt() + 1));
        }

        // Middle-click flips the band's bypass; the handle is still pressed and selected.
        if (middle)
        {
            const int bypass = bandParameter (P::bandBypass, handle);
            writePlain (bypass, parameter (bypass).getBoolValue() ? 0.0 : 1.0);
        }

        handleArea.setHandlePressed (handle, true);
        selectPressedBand (handle);
        // The cursor is hidden while a handle is held.
        setMouseCursor (juce::MouseCursor::NoCursor);
    }

    // The context menu opens only for a right press on empty space; a right press on a handle
    // cycles its shape instead.
    if (isEnabled() && right && handle < 0)
        showContextMenu (event, juce::PopupMenu());

    auto& plot = display.getPlot();
    // The display's columns from its top down to the scaled bottom strip; a press held here drives
    // the plot's mouse tracking.
    const juce::Rectangle<int> heldArea (display.getX(), display.getY(), display.getWidth(),
                                         juce::jmax (0, getHeight() - scaled (mouseHeldStrip)));
    plot.setMousePosition (plot.getLocalPoint (this, pos));
    // Only a plain left press counts as held, and never one that starts a resize.
    plot.setMouseHeld (heldArea.contains (pos) && event.mods.isLeftButtonDown() && ! resizing && ! right && ! middle);

    if (handleArea.findGrabbedHandle() >= 0 || draggedHandle >= 0)
    {
        // A grabbed handle is placed by its curves from the press on, also for moves the mouse
        // makes before the next tick.
        const juce::ScopedLock sl (plot.getPlotLock());
        // Placement and publishing happen under the plot's lock, so anything else taking that lock
        // sees both or neither.
        placeDraggedHandle();
        plot.publishHandles();
    }

    repaintPlot();

    // The display freezes only for a left or middle press on empty space when the "plot"/"freeze"
    // setting is off; mouseUp always unfreezes it.
    displayFrozen = ! readSetting ("plot", "freeze") && ! right && handle < 0;
    // The drag threshold counts from this press.
    dragDistance = 0.0f;
}

void WqxHalcyraAudioProcessorEditor::mouseDrag (const juce::MouseEvent& event)
{
    const auto pos = event.getPosition();
    const int dx = pos.x - lastMousePos.x;
    const int dy = pos.y - lastMousePos.y;
    // Each step's length is cut to whole pixels before it is added: a step of (3, 4) adds 5, and a
    // step of (1, 1) adds 1.
    dragDistance += (float) (int) std::sqrt ((float) (dx * dx + dy * dy));

    if (resizing)
    {
        const int w = getWidth(), h = getHeight();

        // The size follows the mouse delta, and setEditorSize applies the limits; lastMousePos
        // follows the mouse unclamped while resizing.
        if (resizeMode == 0)        setEditorSize (w + dx, h + dy);
        else if (resizeMode == 1)   setEditorSize (w + dx, h);
        else                        setEditorSize (w, h + dy);

        lastMousePos = pos;
        return;
    }

    const bool rightOrMiddle = event.mods.isRightButtonDown() || event.mods.isMiddleButtonDown();

    // Handles move only once the total distance exceeds the scaled threshold (more than 4 pixels
    // at scale 1), and never on right or middle drags.
    if (dragDistance > (float) scaled (dragThreshold) && handleArea.isAnyPressed() && ! rightOrMiddle)
        handleArea.moveSelectedHandles ((float) dx, (float) dy);

    // The handle area's bounds shifted down by the toolbar height, so they can be compared with
    // positions in the editor's frame.
    const auto dragArea = handleArea.getBounds().translated (0.0f, (float) toolbarHeight);

    if (display.getPlot().isMouseHeld() && ! rightOrMiddle)
    {
        display.getPlot().setMousePosition (display.getPlot().getLocalPoint (this, pos));

        // A dragged handle reaches the frames with its curves, in the tick.
        if (handleArea.findGrabbedHandle() < 0)
            repaintPlot();

        // The cursor is hidden while the held mouse is inside the drag area.
        setMouseCursor (dragArea.contains (pos.toFloat()) ? juce::MouseCursor::NoCursor : juce::MouseCursor::NormalCursor);
    }
    else
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
    }

    // The reference point stays inside the drag area, so a handle pushed against its limit
    // follows again as soon as the mouse turns back.
    lastMousePos = { (int) juce::jlimit (dragArea.getX(), dragArea.getRight(), (float) pos.x),
                     (int) juce::jlimit (dragArea.getY(), dragArea.getBottom(), (float) pos.y) };
}

void WqxHalcyraAudioProcessorEditor::mouseUp (const juce::MouseEvent&)
{
    // Every piece of press state is cleared, and the handle drag's host gesture is closed after
    // the handles are released.
    display.getPlot().setMouseHeld (false);
    resizing = false;
    repaintPlot();
    displayFrozen = false;
    handleArea.clearPressed();
    dragDistance = 0.0f;
    endHandleGesture();
    setMouseCursor (juce::MouseCursor::NormalCursor);
}

void WqxHalcyraAudioProcessorEditor::mouseDoubleClick (const juce::MouseEvent& event)
{
    const auto pos = event.getPosition();
    // Inset c trims the left, right and top of the display; the bottom strip p is also excluded.
    // Example at scale 1 with the display at (0, 40, 800, 600) and a height of 640: c is 30 and
    // top is min(70, 490), which is 70, so clicks count from x 30 to 770 and from y 70 to 490.
    const int c = scaled (30);
    const int p = scaled (doubleClickStrip);
    // The handle area has the display's bounds.
    const auto area = display.getBounds();
    // jmin keeps the top no lower than the excluded strip, and the jmax below turns a too-small
    // editor into an empty area, where a double-click does nothing.
    const int top = juce::jmin (area.getY() + c, getHeight() - p);
    const juce::Rectangle<int> allowed (area.getX() + c, top, juce::jmax (0, area.getWidth() - 2 * c),
                                        juce::jmax (0, getHeight() - p - (area.getY() + c)));

    if (! allowed.contains (pos))
        return;

    const float x = (float) pos.x;
    const float y = (float) (pos.y - display.getY());
    const int handle = handleArea.findHandleAt (x, y);

    if (handle >= 0)
    {
        // A handle cannot be removed while resizing, by a right click, or when it is the last
        // visible one.
        if (resizing || event.mods.isRightButtonDown() || ! isBand (handle) || handleArea.countVisible() <= 1)
            return;

        // Double-clicking a handle deactivates its band.
        writePlain (bandParameter (P::bandActive, handle), 0.0);

        // If the removed band was selected, the selection moves to another visible handle, and at
        // least one more is visible here.
        if (selectedBand == handle)
            writePlain (P::selectedBand, handleArea.findOtherVisibleHandle (handle));

        return;
    }

    // On empty space the nearest hidden band is brought back at the click.
    if (! handleArea.hasHiddenHandle())
        return;

    const int band = handleArea.findNearestHiddenHandle (x, y);

    if (! isBand (band))
        return;

    auto& plot = display.getPlot();
    // The frequency comes from x over the plot's width, mapped between its minimum and maximum
    // frequency; the gain comes from layer 0's y mapping.
    const float f = logInterpolate (x, (float) plot.getWidth(), plot.getMinFrequency(), plot.getMaxFrequency());
    const float g = display.getLayer (0).valueFromY (y);

    const int freq = bandParameter (P::freq, band);
    const int range = bandParameter (P::range, band);
    // Each write below is its own host gesture: the band is activated, placed within its
    // parameters' ranges, unbypassed and then selected.
    writePlain (bandParameter (P::bandActive, band), 1.0);
    writePlain (freq, juce::jlimit (parameter (freq).getMinimum(), parameter (freq).getMaximum(), (double) f));
    writePlain (range, juce::jlimit (parameter (range).getMinimum(), parameter (range).getMaximum(), (double) g));
    writePlain (bandParameter (P::bandBypass, band), 0.0);
    writePlain (P::selectedBand, band);
}

void WqxHalcyraAudioProcessorEditor::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    // A scroll with no vertical part is ignored.
    if (! isEnabled() || wheel.deltaY == 0.0f)
        return;

    // Only the sign is used. Unless the wheel is reversed it is flipped: a deltaY of 0.2 gives -1,
    // and handleWheelMoved turns a negative direction into an increase.
    float direction = wheel.deltaY > 0.0f ? 1.0f : -1.0f;

    if (! wheel.isReversed)
        direction = -direction;

    const auto pos = event.getPosition();
    const int handle = handleArea.findHandleAt ((float) pos.x, (float) (pos.y - display.getY()));

    // A wheel move over empty space does nothing here.
    if (handle < 0)
        return;

    // The band under the mouse is selected first, so the step acts on it.
    selectPressedBand (handle);
    handleArea.notifyWheel (direction);
}

//==============================================================================
void WqxHalcyraAudioProcessorEditor::handleMoved (BandHandleArea& area, int handleIndex)
{
    const auto* handle = area.getHandle (handleIndex);

    // Only this editor's handle area and real band indices are handled.
    if (&area != &handleArea || handle == nullptr || ! isBand (handleIndex))
        return;

    const int f = bandParameter (P::freq, handleIndex);
    const int r = bandParameter (P::range, handleIndex);

    // The drag's gesture opens with its first move and closes with the release.
    if (gestureHandle != handleIndex)
    {
        endHandleGesture();
        gestureHandle = handleIndex;
        quorvaneProcessor.beginHostChangeGesture (f);
        quorvaneProcessor.beginHostChangeGesture (r);
    }

    // The open gesture covers these writes, so they go straight to the processor, without
    // writeParameter's per-write gesture or its equality check.
    quorvaneProcessor.setParameterFromEditor (f, parameter (f).valueToNormalised (handle->frequency));
    quorvaneProcessor.setParameterFromEditor (r, parameter (r).valueToNormalised (handle->gain));

    // The handle holds what the parameters now hold (their round trip may differ from the
    // mouse's position by a fraction of a pixel), as their changes show it, so that it meets the
    // values its band's curves say they were made from.
    const auto& fp = parameter (f);
    const auto& rp = parameter (r);
    // The handle takes the parameter values clamped to their visible ranges.
    handleArea.setHandleFrequency (handleIndex, (float) juce::jlimit (fp.getVisibleMinimum(), fp.getVisibleMaximum(), fp.getValue()));
    handleArea.setHandleGain (handleIndex, (float) juce::jlimit (rp.getVisibleMinimum(), rp.getVisibleMaximum(), rp.getValue()));
}

void WqxHalcyraAudioProcessorEditor::handleWheelMoved (BandHandleArea& area, int handleIndex, float direction)
{
    if (&area != &handleArea || ! isBand (handleIndex))
        return;

    const int shape = parameter (bandParameter (P::shape, handleIndex)).getIntValue();
    // Shapes 0 and 3 step the bandwidth parameter; all other shapes step shelfQ.
    const int target = bandParameter (shape == 0 || shape == 3 ? P::bw : P::shelfQ, handleIndex);
    const auto& p = parameter (target);
    const float step = p.getNormalisedStep (true);
    const float v = p.getNormalisedValue();
    // The value is clamped to 0 to 1: 0.98 plus a step of 0.05 gives 1.0. At a limit
    // writeParameter sees no change and opens no gesture.
    writeParameter (target, juce::jlimit (0.0f, 1.0f, direction < 0.0f ? v + step : v - step));
}

//==============================================================================
void WqxHalcyraAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // The base class handles the button first; the cases below add this product's parameters.
    QuorvaneEditor::buttonClicked (button);

    const bool on = button->getToggleState();
    // The band is read once when the button is clicked; writeBand writes nothing if no valid band
    // is selected.
    const int b = selectedBand;

    auto writeBand = [this, b] (int kind, bool value)
    {
        if (isBand (b))
            writePlain (bandParameter (kind, b), value ? 1.0 : 0.0);
    };

    if (button == &fullScreenButton)
    {
        if (inFullScreen)
            exitFullscreen();
        else
            enterFullscreen();
    }
    else if (button == &bypassButton)           writePlain (P::bypass, on);
    else if (button == &soloButton)             writePlain (P::solo, on);
    else if (button == &deltaButton)            writePlain (P::delta, on);
    else if (button == &analyserInButton)       writePlain (P::analyserIn, on);
    else if (button == &analyserOutButton)      writePlain (P::analyserOut, on);
    else if (button == &evenButton)             writeBand (P::even, on);
    else if (button == &oddButton)              writeBand (P::odd, on);
    else if (button == &widebandButton)
    {
        writeBand (P::modulationParam, on);
        layoutBandPanel();
    }
    else if (button == &bandOnButton)
    {
        // The button shows the band as on, so its state is inverted into the bypass value.
        writeBand (P::bandBypass, ! on);
        layoutBandPanel();
    }
    else if (button == &trimButton)
    {
        // The output gain makes up for the loudness change the processor last reported.
        writePlain (P::outputGain, -equalLoudnessGainDb);
    }
}

void WqxHalcyraAudioProcessorEditor::comboBoxChanged (juce::ComboBox* comboBox)
{
    if (comboBox == &shapeCombo)
    {
        // With no valid band selected, a change of shape is not written.
        if (isBand (selectedBand))
            writeChoice (shapeCombo, bandParameter (P::shape, selectedBand));
    }
    else if (comboBox == &precisionCombo)       writeChoice (precisionCombo, P::precision);
    else if (comboBox == &channelModeCombo)     writeChoice (channelModeCombo, P::stereoMode);
    else if (comboBox == &sidechainCombo)       writeChoice (sidechainCombo, P::sidechain);
    else
        QuorvaneEditor::comboBoxChanged (comboBox);
}

bool WqxHalcyraAudioProcessorEditor::keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent)
{
    // Escape is taken only in full screen; every other key, and Escape outside full screen, goes
    // to the base class.
    if (key == juce::KeyPress (juce::KeyPress::escapeKey) && inFullScreen)
    {
        exitFullscreen();
        return true;
    }

    return QuorvaneEditor::keyPressed (key, originatingComponent);
}

//==============================================================================
juce::PopupMenu WqxHalcyraAudioProcessorEditor::buildContextMenu (const juce::PopupMenu& menu)
{
    // Items are added to a copy of the given menu; the ticks show the current parameter and
    // setting values.
    auto result = menu;
    result.addSeparator();
    result.addItem (equalLoudnessBypassItem, "Use Equal Loudness Bypass", true,
                    parameter (P::useEqualLoudnessBypass).getBoolValue());
    result.addSeparator();

    const int smoothing = parameter (P::analyzerSmoothing).getIntValue();
    juce::PopupMenu smoothingMenu;
    smoothingMenu.addItem (smoothingRawItem, "Raw", true, smoothing == 0);
    smoothingMenu.addItem (smoothingTwelfthItem, "1/12 oct", true, smoothing == 1);
    smoothingMenu.addItem (smoothingHumanItem, "Human", true, smoothing == 2);
    result.addSubMenu ("Analyzer Smoothing", smoothingMenu);

    result.addItem (fastAnimationsItem, "Fast Animations", true, readSetting ("animations", "fast"));
    result.addItem (highContrastItem, "High Contrast", true, readSetting ("highcontrast", "active"));

    result.addSeparator();
    result.addSectionHeader ("Plugin Size");

    if (inFullScreen)
        result.addItem (exitFullscreenItem, "Exit Fullscreen");
    else
        result.addItem (fullscreenItem, "Fullscreen");

    result.addItem (resetSizeItem, "Reset Plugin Size To Default", ! inFullScreen);

    juce::PopupMenu defaults;
    defaults.addItem (saveDefaultSizeItem, "Use This Plugin's Size As New Default", ! inFullScreen);
    // Reverting is offered only when a custom default is stored.
    defaults.addItem (revertDefaultSizeItem, "Revert To Factory Settings", ! inFullScreen && ! isFactoryDefaultSize());
    result.addSubMenu ("Defaults", defaults, ! inFullScreen);
    result.addSeparator();

    // The flag is set before the menu is passed to the base class for it to finish building.
    showScaleMenu = ! inFullScreen;
    return QuorvaneEditor::buildContextMenu (result);
}

void WqxHalcyraAudioProcessorEditor::menuItemChosen (int itemId)
{
    switch (itemId)
    {
        case fullscreenItem:            enterFullscreen(); break;
        case exitFullscreenItem:        exitFullscreen(); break;
        case resetSizeItem:             resetEditorSize(); break;

        case saveDefaultSizeItem:
            // The current size is stored at scale 1 without the toolbar: 1200 wide at scale 1.5
            // stores 800, and 940 high with a toolbar of 40 stores 600.
            saveDefaultEditorSize (juce::roundToInt ((float) getWidth() / scale),
                                   juce::roundToInt ((float) (getHeight() - toolbarHeight) / scale));
            break;

        // Zeros count as unset: getDefaultEditorSize falls back to the built-in size, and
        // isFactoryDefaultSize reports true.
        case revertDefaultSizeItem:     saveDefaultEditorSize (0, 0); break;

        case fastAnimationsItem:
            // Each toggle writes the opposite of what the setting reads now.
            paramController->setConfigValue ("animations", "fast", readSetting ("animations", "fast") ? "0" : "1");
            break;

        case highContrastItem:
            paramController->setConfigValue ("highcontrast", "active", readSetting ("highcontrast", "active") ? "0" : "1");
            break;

        case smoothingRawItem:          writePlain (P::analyzerSmoothing, 0.0); break;
        case smoothingTwelfthItem:      writePlain (P::analyzerSmoothing, 1.0); break;
        case smoothingHumanItem:        writePlain (P::analyzerSmoothing, 2.0); break;

        case equalLoudnessBypassItem:
            writePlain (P::useEqualLoudnessBypass, parameter (P::useEqualLoudnessBypass).getBoolValue() ? 0.0 : 1.0);
            break;

        default:
            QuorvaneEditor::menuItemChosen (itemId);
            break;
    }
}

//==============================================================================
juce::Point<int> WqxHalcyraAudioProcessorEditor::getDefaultEditorSize() const
{
    auto stored = [this] (const char* key, int fallback)
    {
        juce::String value;
        paramController->getConfigValue (defaultSizeSection, key, value);
        const int v = value.getIntValue();
        // A missing value, or any value of 100 or less, uses the built-in size. A stored width of
        // 900 at a scale of 1.25 gives 1125, and the toolbar is added after scaling.
        return v > 100 ? v : fallback;
    };

    return { scaled (stored ("w", defaultWidth)), scaled (stored ("h", defaultHeight)) + toolbarHeight };
}

juce::Point<int> WqxHalcyraAudioProcessorEditor::getStoredEditorSize() const
{
    const auto& stored = productProcessor.getInstanceProperties();

    // Both attributes must be present; otherwise the default size is used.
    if (! stored.hasAttribute ("width") || ! stored.hasAttribute ("height"))
        return getDefaultEditorSize();

    const int w = stored.getIntAttribute ("width");
    const int h = stored.getIntAttribute ("height");
    // Without a stored scale the current one is assumed, so the size is used as stored.
    const auto storedScale = (float) stored.getDoubleAttribute ("scale", scale);

    // A stored scale that is zero, negative or not a number also leaves the size as stored.
    if (storedScale == scale || ! (storedScale > 0.0f))
        return { w, h };

    // The toolbar strip has its own height at each scale; the rest grows with the scale.
    const int storedToolbar = stored.getIntAttribute ("toolbar", toolbarHeight);
    // Example: 1000 by 640 stored at scale 1 with a toolbar of 40, now shown at scale 1.5 with a
    // toolbar of 50, gives 1500 by 600 × 1.5 + 50, which is 950.
    const float ratio = scale / storedScale;
    return { juce::roundToInt ((float) w * ratio), juce::roundToInt ((float) (h - storedToolbar) * ratio) + toolbarHeight };
}

void WqxHalcyraAudioProcessorEditor::setEditorSize (int width, int height, bool remember)
{
    // The size is fixed while in full screen.
    if (inFullScreen)
        return;

    // Each side is at least its scaled minimum (the height also includes the toolbar) and at most
    // maximumSize; maximumSize wins if the two conflict.
    const int w = juce::jlimit (0, maximumSize, juce::jmax (width, scaled (minimumWidth)));
    const int h = juce::jlimit (0, maximumSize, juce::jmax (height, scaled (minimumHeight) + toolbarHeight));

    // An unchanged size sets nothing and stores nothing.
    if (w == getWidth() && h == getHeight())
        return;

    // The first sizing from zero size is applied but not stored.
    const bool firstSizing = getWidth() == 0 || getHeight() == 0;
    sized = true;

    const juce::Component::SafePointer<WqxHalcyraAudioProcessorEditor> alive (this);
    setBounds (getX(), getY(), w, h);

    // The host may have closed the editor while it followed the new size.
    if (alive == nullptr || firstSizing || ! remember)
        return;

    // The scale and toolbar height are stored with the size, so getStoredEditorSize can convert it
    // to another scale.
    auto& stored = productProcessor.getInstanceProperties();
    stored.setAttribute ("width", w);
    stored.setAttribute ("height", h);
    stored.setAttribute ("scale", (double) scale);
    stored.setAttribute ("toolbar", toolbarHeight);
}

void WqxHalcyraAudioProcessorEditor::saveDefaultEditorSize (int width, int height)
{
    // Both values are at scale 1; 0 and 0 mark the default as unset.
    paramController->setConfigValue (defaultSizeSection, "w", juce::String (width));
    paramController->setConfigValue (defaultSizeSection, "h", juce::String (height));
}

void WqxHalcyraAudioProcessorEditor::resetEditorSize()
{
    // The scale is reset before the default is read, since getDefaultEditorSize passes its values
    // through scaled().
    setScale (1.0f);
    const auto size = getDefaultEditorSize();
    setEditorSize (size.x, size.y);
}

bool WqxHalcyraAudioProcessorEditor::isFactoryDefaultSize() const
{
    // The stored default is a size at scale 1, so it is judged against the minimum at scale 1.
    juce::String w, h;
    paramController->getConfigValue (defaultSizeSection, "w", w);
    paramController->getConfigValue (defaultSizeSection, "h", h);
    // An unset value (0) is below both minimums, so unset or reverted defaults count as factory
    // defaults.
    return w.getIntValue() < minimumWidth && h.getIntValue() < minimumHeight;
}

//==============================================================================
void WqxHalcyraAudioProcessorEditor::enterFullscreen()
{
    if (inFullScreen)
        return;

    auto& desktop = juce::Desktop::getInstance();
    // Uses the display showing the top-level window, then the primary display, and as a last
    // resort the editor's own screen bounds.
    const auto* shown = desktop.getDisplays().getDisplayForRect (getTopLevelComponent()->getScreenBounds());

    if (shown == nullptr)
        shown = desktop.getDisplays().getPrimaryDisplay();

    const auto screen = shown != nullptr ? shown->totalArea : getScreenBounds();

    // exitFullscreen uses these to put the editor back where it was.
    savedParent = getParentComponent();
    savedBounds = getBounds();

    {
        // The plot's window-change guard is held for exactly the move onto its own desktop window.
        const OpenGLPlot::ScopedWindowChange moving (display.getPlot());
        addToDesktop (0);
    }

    const auto wrapper = quorvaneProcessor.wrapperType;

    // The helper is left in the host's window only for VST and AudioUnit wrappers, and only when
    // the editor had a parent; its destructor runs if the host deletes that window.
    if (savedParent != nullptr
         && (wrapper == juce::AudioProcessor::wrapperType_VST || wrapper == juce::AudioProcessor::wrapperType_AudioUnit))
    {
        fullScreenHelper = std::make_unique<FullScreenHelper> (*this);
        savedParent->addChildComponent (*fullScreenHelper);
    }

    // Kiosk mode needs the editor's own window, so it is set only when a peer exists.
    if (getPeer() != nullptr)
        desktop.setKioskModeComponent (this);

    inFullScreen = true;
    // The size is taken from the chosen display; only width and height are set here.
    setBounds (getX(), getY(), screen.getWidth(), screen.getHeight());
    resizeHandle.setVisible (false);
    setVisible (true);

    // Escape must reach the editor; in the host's window the keys stay the host's.
    setWantsKeyboardFocus (true);
    // Cleared so keepFullScreen asks for the keys again until the new window has had them once.
    fullScreenHadKeys = false;
    grabKeyboardFocus();
}

void WqxHalcyraAudioProcessorEditor::exitFullscreen()
{
    if (! inFullScreen)
        return;

    // Kiosk mode is left before the helper is dropped and the editor moves back.
    setAlwaysOnTop (false);

    if (getPeer() != nullptr)
        juce::Desktop::getInstance().setKioskModeComponent (nullptr);

    if (fullScreenHelper != nullptr)
    {
        // Cleared first so the helper's destructor skips the undo steps that this method performs
        // itself.
        fullScreenHelper->editor = nullptr;
        fullScreenHelper.reset();
    }

    {
        const OpenGLPlot::ScopedWindowChange moving (display.getPlot());

        // The editor goes back into its saved parent and is shown, or leaves the desktop if it had
        // no parent.
        if (savedParent != nullptr)
            savedParent->addAndMakeVisible (this);
        else
            removeFromDesktop();
    }

    setBounds (getX(), getY(), savedBounds.getWidth(), savedBounds.getHeight());
    setBounds (savedBounds);
    // resized is called directly so the layout is redone even if the bounds end up unchanged.
    resized();

    resizeHandle.setVisible (true);
    setWantsKeyboardFocus (false);
    inFullScreen = false;

    // Out of full screen by the user's or the host's hand: nothing to go back into.
    reenterFullScreen = false;
}

void WqxHalcyraAudioProcessorEditor::keepFullScreen()
{
    // Leaving full screen also drops a pending re-entry, so there is nothing to do outside it.
    if (! inFullScreen)
        return;

    const auto* shown = juce::Desktop::getInstance().getDisplays()
                            .getDisplayForRect (getTopLevelComponent()->getScreenBounds());

    // Compares the whole area, including position, but corrects only the size.
    if (shown != nullptr && getBounds() != shown->totalArea)
        setBounds (getX(), getY(), shown->totalArea.getWidth(), shown->totalArea.getHeight());

    // Under a window manager the new window is shown by the manager a moment after it was made,
    // and the window system refuses the keys to a window not yet shown: the request made on
    // entering came too early, and Escape went to the host's window. Ask again until the window
    // has had the keys once (after that, where the keys go is the user's choice).
    if (auto* peer = getPeer(); peer != nullptr && ! fullScreenHadKeys)
    {
        if (peer->isFocused())
        {
            fullScreenHadKeys = true;
        }
        else
        {
            // The window itself: the editor may still count as focused from an earlier time.
            peer->grabFocus();
            grabKeyboardFocus();
        }
    }

    using Owner = platform::ForegroundOwner;
    // The foreground owner is checked on every call.
    const auto owner = DesktopServices::get().getForegroundOwner();

    // A window of another application can come to lie over the kiosk window; going out and back
    // in brings the editor to the front again.
    if (reenterFullScreen && owner != Owner::otherProcess)
    {
        reenterFullScreen = false;
        exitFullscreen();
        enterFullscreen();
    }

    if (owner == Owner::otherProcess)
        reenterFullScreen = true;
}

//==============================================================================
void WqxHalcyraAudioProcessorEditor::registerHelpTargets (DynamicHelpOverlay& help)
{
    QuorvaneEditor::registerHelpTargets (help);

    // Controls inside the display have bounds relative to it; this shifts them into the editor's
    // frame.
    const auto onDisplay = [this] (const juce::Component& c) { return c.getBounds() + display.getPosition(); };
    const auto unionOf = [] (juce::Rectangle<int> a, juce::Rectangle<int> b) { return a.getUnion (b); };

    help.addHelpTarget (fullScreenButton.getBounds(), "fullscreen", 0);

    // The resize targets are registered only outside full screen, where resizing is possible.
    if (! inFullScreen)
    {
        help.addHelpTarget (resizeCorner, "resize", 3);
        help.addHelpTarget (resizeRightStrip, "resizeH", 3);
        help.addHelpTarget (resizeBottomStrip, "resizeV", 0);
        help.addHelpTarget (onDisplay (resizeHandle), "resizeHandle", 2);
    }

    // Each entry is an area, a help id and the number passed through unchanged as the third
    // argument of addHelpTarget.
    const std::tuple<juce::Rectangle<int>, const char*, int> targets[] {
        { onDisplay (widebandButton), "modulation", 0 },
        { onDisplay (freqKnob), "frequency", 2 },
        { onDisplay (bwKnob), "q", 2 },
        { onDisplay (shapeCombo), "shape", 0 },
        { onDisplay (rangeKnob), "range", 2 },
        { onDisplay (gainSlider), "outputGain", 3 },
        { onDisplay (speedKnob), "speed", 2 },
        { onDisplay (evenButton), "even", 1 },
        { onDisplay (oddButton), "odd", 3 },
        { onDisplay (trimButton), "trim", 3 },
        { unionOf (onDisplay (weightingSlider), onDisplay (weightingLabel)), "weighting", 3 },
        { onDisplay (bandOnButton), "bandBypass", 2 },
        { onDisplay (bypassButton), "bypass", 3 },
        { onDisplay (deltaButton), "delta", 3 },
        { onDisplay (soloButton), "solo", 3 },
        { analyserInButton.getBounds(), "analyzerIn", 0 },
        { analyserOutButton.getBounds(), "analyzerOut", 0 },
        { sidechainCombo.getBounds(), "sc", 0 },
        { precisionCombo.getBounds(), "quality", 0 },
        { channelModeCombo.getBounds(), "channelMode", 0 },
        // Under the middle of the display: the display spans the editor's height, so a tip
        // above it would leave the screen and be put below the editor, pointing at nothing.
        { { display.getX(), scaled (20) + toolbarHeight, display.getWidth(),
            juce::jmax (0, getHeight() - scaled (displayHelpStrip)) }, "display", 4 },
        { unionOf (onDisplay (energySlider), onDisplay (energyLabel)), "energy", 3 },
    };

    // Targets are added in table order, after the fixed ones above.
    for (const auto& [area, id, side] : targets)
        help.addHelpTarget (area, id, side);
}
