#include "framework/lookandfeel/ComboSlider.h"

ComboSlider::ComboSlider()
    : juce::ComboBox (juce::String())
{
    setRepaintsOnMouseActivity (false);
    setPaintingIsUnclipped (true);
    setBufferedToImage (false);
}

ComboSlider::~ComboSlider() = default;

void ComboSlider::selectItemAt (int itemIndex)
{
    if (itemIndex >= 0 && itemIndex < getNumItems())
        setSelectedId (getItemId (itemIndex), juce::sendNotificationAsync);
}

void ComboSlider::mouseDown (const juce::MouseEvent& e)
{
    // The list does not open on the press: it waits for a release that did nothing else.
    if (e.mods.isAltDown())
    {
        selectItemAt (defaultItemIndex);
        selectedByAlt = true;
    }

    steppedByDrag = false;
    dragAnchor = e.getPosition();
}

void ComboSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    const int dy = e.getPosition().y - dragAnchor.y;
    const int selected = getSelectedItemIndex();
    bool stepped = false;

    if (dy > dragStepDistance && selected + 1 < getNumItems())
    {
        selectItemAt (selected + 1);
        stepped = true;
    }
    else if (dy < -dragStepDistance && selected > 0)
    {
        selectItemAt (selected - 1);
        stepped = true;
    }

    // Past either end the anchor stays, so coming back needs the full distance again.
    if (stepped)
    {
        dragAnchor = e.getPosition();
        steppedByDrag = true;
    }
}

void ComboSlider::mouseUp (const juce::MouseEvent& e)
{
    // The stock press handling, run now, opens the list for a left-button click.
    if (! steppedByDrag && ! selectedByAlt && isEnabled())
        juce::ComboBox::mouseDown (e);

    selectedByAlt = false;
}

void ComboSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // The box listens to its text label, so a turn over the label arrives twice: as the label's
    // own event and passed up from the label. Only the second one counts, and turns over the
    // rest of the box (its arrow) do nothing.
    if (! isEnabled() || wheel.deltaY == 0.0f || e.eventComponent == e.originalComponent)
        return;

    int direction = wheel.isSmooth ? 0 : (wheel.deltaY > 0.0f ? -1 : 1);

    if (wheel.isReversed)
        direction = -direction;

    // One item per event, whatever the size of the turn; turning up selects the item above.
    if (direction > 0)
        selectItemAt (getSelectedItemIndex() + 1);
    else if (direction < 0 && getSelectedItemIndex() > 0)
        selectItemAt (getSelectedItemIndex() - 1);
}
