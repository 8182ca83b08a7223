#include "framework/editor/DynamicHelpOverlay.h"

#include "framework/editor/DesktopServices.h"

namespace
{
    // A tip whose title is this hides the help of its id: it is shown fully transparent.
    const juce::String blindTitle ("*BLIND*");

    // A tip is shown after the mouse has stayed over a target for more than this many ticks...
    constexpr int dwellTicksBeforeTip = 5;

    // ...or at once when the previous tip went away fewer than this many ticks ago.
    constexpr int idleTicksForFlow = 3;
}

DynamicHelpOverlay::DynamicHelpOverlay (const juce::String& productName)
{
    setBufferedToImage (false);
    setInterceptsMouseClicks (false, false);

    auto& desktop = DesktopServices::get();

    sources.loadBuiltInTexts();

    const auto userFile = readHelpFile (getUserHelpFile (productName), sources.userJson);

    if (userFile.failed())
        desktop.showAlert ("Help.json Error", userFile.getErrorMessage(), "Ok");

    tip.setReferenceComponent (this);
    tip.addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresMouseClicks
                      | juce::ComponentPeer::windowIgnoresKeyPresses);
    tip.setAlwaysOnTop (true);

    lastClickCount = desktop.getMouseClickCount();
    lastWheelCount = desktop.getMouseWheelCount();

    startTimer (tickMs);
}

DynamicHelpOverlay::~DynamicHelpOverlay()
{
    stopTimer();
}

void DynamicHelpOverlay::addHelpTarget (juce::Rectangle<int> area, const juce::String& id, int side)
{
    targets.push_back ({ area, id, side });
}

void DynamicHelpOverlay::clearHelpTargets()
{
    targets.clear();
}

int DynamicHelpOverlay::findHelpTargetAt (juce::Point<int> point) const
{
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i].area.contains (point))
            return static_cast<int> (i);

    return -1;
}

void DynamicHelpOverlay::setScale (float newScale)
{
    AbstractOverlay::setScale (newScale);
    overlayLook.scale = newScale;
    tip.setScale (newScale);
}

void DynamicHelpOverlay::resized()
{
    tip.setMaxWidth (juce::jmin (360, static_cast<int> (getWidth() / 2.4)));
    repaint();

    hoveredTarget = -1;
    shownTarget = -1;
    hideTip();
}

void DynamicHelpOverlay::hideTip()
{
    tip.setVisible (false);
}

void DynamicHelpOverlay::placeTip()
{
    // The tip's window reaches beyond the bubble by the pointer's margin on every side.
    const auto bubble = tip.updateBounds();
    tip.setBounds (localAreaToGlobal (bubble.expanded (static_cast<int> (14.5f * scale))));
}

void DynamicHelpOverlay::timerCallback()
{
    auto& desktop = DesktopServices::get();

    // The host is in the background or another of its windows is active.
    if (! desktop.isWindowActive (*this))
    {
        hideTip();
        hoveredTarget = -1;
        shownTarget = -1;
        dwellTicks = 0;
        return;
    }

    const int clicks = desktop.getMouseClickCount();
    const int wheelMoves = desktop.getMouseWheelCount();
    const bool clickedOrScrolled = clicks != lastClickCount || wheelMoves != lastWheelCount;
    lastClickCount = clicks;
    lastWheelCount = wheelMoves;

    const auto mouse = getLocalPoint (nullptr, desktop.getMouseScreenPosition());

    placeTip();

    // The user is at work: the tip comes back only on another target.
    if (clickedOrScrolled)
        hideTip();

    if (mouse != lastMousePosition)
    {
        lastMousePosition = mouse;
        const int target = findHelpTargetAt (mouse);

        if (target != hoveredTarget)
        {
            if (target == -1 || desktop.isMouseButtonDown())
            {
                // Left every target, or dragging into one: start over.
                hideTip();
                hoveredTarget = -1;
                shownTarget = -1;
                tip.resetScreenShift();
            }
            else
            {
                hoveredTarget = target;

                // While a tip is up it follows the mouse from target to target at once.
                if (shownTarget == -1)
                {
                    dwellTicks = 0;
                }
                else
                {
                    shownTarget = target;
                    showHelpFor();
                }
            }
        }
    }

    if (hoveredTarget != shownTarget && hoveredTarget != -1)
    {
        if (tip.isVisible())
            return;

        if (dwellTicks > dwellTicksBeforeTip || idleTicks < idleTicksForFlow)
        {
            dwellTicks = 0;
            idleTicks = 0;
            shownTarget = hoveredTarget;
            showHelpFor();
        }
        else
        {
            ++dwellTicks;
        }
    }
    else if (! tip.isVisible())
    {
        ++idleTicks;
    }
}

void DynamicHelpOverlay::showHelpFor()
{
    if (hoveredTarget < 0 || hoveredTarget >= static_cast<int> (targets.size()))
        return;

    const auto& target = targets[static_cast<size_t> (hoveredTarget)];
    const auto text = sources.find (target.id);

    // No text for this target: rather no tip than the previous target's tip left standing.
    if (text.title.isEmpty())
    {
        hideTip();
        return;
    }

    tip.setHelpText (target.side, target.area, text.title, text.description);
    placeTip();
    tip.setAlpha (text.title == blindTitle ? 0.0f : 1.0f);
    tip.setVisible (true);
}
