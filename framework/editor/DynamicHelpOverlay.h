#pragma once

#include "framework/editor/AbstractOverlay.h"
#include "framework/editor/DynamicHelpTip.h"
#include "framework/editor/HelpTexts.h"

#include <vector>

// One area of the editor that context help explains.
struct HelpTarget
{
    juce::Rectangle<int> area;      // in the overlay's (that is, the editor's) coordinates
    juce::String id;                // the key of the help texts
    int side = DynamicHelpTip::automatic;
};

// Context help: a transparent overlay as large as the editor, shown while the toolbar's help
// toggle is on. Every 100 ms it follows the mouse over the registered help targets and, once the
// mouse has stayed over one, shows its help in a tip window beside it. It draws nothing and lets
// every click through, so the editor stays fully usable in help mode.
//
// The help texts are read anew each time help mode is switched on, so edits to the user's help
// file take effect then; a file that cannot be used raises an alert and is left out.
class DynamicHelpOverlay : public AbstractOverlay,
                           public juce::Timer
{
public:
    // productName names the user's help file ("<name>_help.json" in the data folder).
    explicit DynamicHelpOverlay (const juce::String& productName);
    ~DynamicHelpOverlay() override;

    void addHelpTarget (juce::Rectangle<int> area, const juce::String& id, int side);
    void clearHelpTargets();
    const std::vector<HelpTarget>& getHelpTargets() const noexcept      { return targets; }

    // The first target, in registration order, whose area contains the point; -1 when none.
    int findHelpTargetAt (juce::Point<int> point) const;

    // Shows the help of the hovered target in the tip (hides the tip when no text has its id).
    void showHelpFor();

    // Also gives the tip the scale.
    void setScale (float newScale) override;

    // The tip's widest bubble follows the overlay's width; the tip hides and the targets under
    // the mouse are forgotten, as the targets move with the new layout.
    void resized() override;

    // One step of following the mouse, every tickMs. While the editor's window is active: a
    // click or wheel move hides the tip; a tip appears once the mouse has stayed over a target
    // for more than five ticks (the seventh tick), or at once when the previous tip went away
    // fewer than three ticks ago; while a tip is up it follows the mouse to the next target at
    // once; leaving every target, or entering one with a button held, hides it and starts over.
    void timerCallback() override;

    const DynamicHelpTip& getTip() const noexcept           { return tip; }
    const HelpSources& getHelpSources() const noexcept      { return sources; }
    int getHoveredTarget() const noexcept                   { return hoveredTarget; }
    int getShownTarget() const noexcept                     { return shownTarget; }

    static constexpr int tickMs = 100;

private:
    void placeTip();
    void hideTip();

    DynamicHelpTip tip;
    HelpSources sources;
    std::vector<HelpTarget> targets;
    juce::Point<int> lastMousePosition;
    int hoveredTarget = -1;
    int shownTarget = -1;
    int dwellTicks = 0;
    int idleTicks = 0;
    int lastClickCount = 0;
    int lastWheelCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicHelpOverlay)
};
