#include "framework/lookandfeel/BetterSlider.h"

#include "framework/processor/Parameter.h"

#include <optional>

BetterSlider::BetterSlider (const juce::String& name)
    : juce::Slider (name)
{
    setRepaintsOnMouseActivity (false);
    setOpaque (false);
    setBufferedToImage (true);
}

BetterSlider::~BetterSlider() = default;

void BetterSlider::setParameter (Parameter* newParameter, int parameterIndex)
{
    ParamManagerComponent::setParameter (newParameter, parameterIndex);

    if (newParameter == nullptr)
        return;

    const auto& p = *newParameter;
    float low = p.valueToNormalised (p.getVisibleMinimum());
    float high = p.valueToNormalised (p.getVisibleMaximum());

    // On an inverted parameter the visible maximum lies at the low end of the normalised scale.
    if (isInvertedParameter())
        std::swap (low, high);

    const int steps = p.getNumSteps();
    setRange (low, high, steps > 1 ? 1.0 / (steps - 1) : 0.0);
    setSnappedValue (p.getNormalisedValue(), juce::dontSendNotification);

    wheelFactor = p.getNormalisedStep (true);
    setDoubleClickReturnValue (true, p.valueToNormalised (p.getDefault()), juce::ModifierKeys::altModifier);

    // Typed values make sense only where any value between the steps is allowed.
    setTextBoxIsEditable (steps == 0);
}

void BetterSlider::setSnappedValue (double newValue, juce::NotificationType notification)
{
    setValue (snapValue (newValue, juce::Slider::notDragging), notification);
}

void BetterSlider::setScale (float newScale)
{
    if (newScale != scale)
    {
        scale = newScale;
        resized();
    }
}

bool BetterSlider::isInvertedParameter() const noexcept
{
    return parameter != nullptr && (parameter->getFlags() & ParameterFlags::Inverted) != 0;
}

//==============================================================================
void BetterSlider::mouseDown (const juce::MouseEvent& e)
{
    dragging = true;
    lastModifiers = e.mods.getRawFlags();
    juce::Slider::mouseDown (e);
}

void BetterSlider::mouseDrag (const juce::MouseEvent& e)
{
    dragging = true;
    lastModifiers = e.mods.getRawFlags();
    juce::Slider::mouseDrag (e);
}

void BetterSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);
    dragging = false;
}

double BetterSlider::snapValue (double attemptedValue, DragMode)
{
    if (parameter == nullptr || parameter->getSnapValues().isEmpty() || ! dragging)
        return attemptedValue;

    const bool stepModifier = (lastModifiers & (juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::rightButtonModifier)) != 0;

    if (stepModifier == incrementInverted)
        return attemptedValue;

    return parameter->snapNormalised (static_cast<float> (attemptedValue));
}

//==============================================================================
void BetterSlider::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Neither passed to the parent: a sideways scroll over a knob does nothing at all. A
    // disabled slider keeps its value, as every other control does.
    if (wheel.deltaY == 0.0f || ! isEnabled())
        return;

    const double target = juce::jlimit (getMinimum(), getMaximum(), getWheelTarget (e, wheel));

    // Listeners see the change between a drag start and a drag end, also when the value cannot
    // move, so that the editor makes one host gesture of it. Not through a stock press: that
    // would first move a fader to the mouse (or an Alt press to the default) and tell everyone.
    // A turn during a press belongs to the press's drag.
    std::optional<ScopedDragNotification> wheelDrag;

    if (getThumbBeingDragged() < 0)
        wheelDrag.emplace (*this);

    setSnappedValue (target, juce::sendNotificationSync);
}

double BetterSlider::getWheelTarget (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) const
{
    const double value = getValue();
    const bool stepped = e.mods.isCtrlDown() != incrementInverted;

    // An inverted parameter turns the other way only while the increment is inverted; a
    // reversed wheel turns the other way again.
    const bool flipped = (isInvertedParameter() && incrementInverted) != wheel.isReversed;

    if (stepped && parameter != nullptr && ! parameter->getSnapValues().isEmpty())
    {
        // A smooth (trackpad) scroll has no notches to step by.
        if (wheel.isSmooth)
            return value;

        const auto& snaps = parameter->getSnapValues();
        int k = parameter->findSnapIndex (static_cast<float> (value));
        const double nearest = parameter->valueToNormalised (snaps[k]);
        const bool up = (wheel.deltaY > 0.0f) != flipped;

        // Between two snap values, the one in the direction of travel comes first.
        if (up && value >= nearest)
            ++k;
        else if (! up && value <= nearest)
            --k;

        return parameter->valueToNormalised (snaps[juce::jlimit (0, snaps.size() - 1, k)]);
    }

    double delta = 0.0;
    const double interval = getInterval();

    if (interval == 0.0)
    {
        // A Windows notch (60/256) moves exactly one wheelFactor.
        delta = wheel.deltaY * 2.0 * 256.0 / 120.0 * wheelFactor;

        if (e.mods.isShiftDown() && ! e.mods.isCtrlDown())
            delta *= 0.1;
    }
    else if (! wheel.isSmooth)
    {
        delta = wheel.deltaY > 0.0f ? interval : -interval;
    }

    return value + (flipped ? -delta : delta);
}

//==============================================================================
juce::String BetterSlider::getTextFromValue (double value)
{
    if (parameter == nullptr)
        return juce::String (value, 2);

    return parameter->getTextWithUnitForNormalised (static_cast<float> (value));
}

double BetterSlider::getValueFromText (const juce::String& text)
{
    float normalised = 0.0f;

    if (parameter != nullptr && parameter->parseTextNormalisedLenient (text, normalised))
        return normalised;

    return getValue();
}

void BetterSlider::paintOverChildren (juce::Graphics& g)
{
    juce::Slider::paint (g);
}
