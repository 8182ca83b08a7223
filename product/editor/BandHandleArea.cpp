/*
 * Holds the band handles and maps each one between frequency and gain and pixel positions.
 * setRange and setBounds remap every handle through xOfFrequency and yOfGain, and each per-handle
 * setter remaps only the axis it changed. Each handle also caches the pixel positions of its own
 * limits. A handle added by addHandle keeps zero positions until it is remapped. The finders scan
 * the handles in vector order. A drag goes through moveSelectedHandles, which clamps to the cached
 * limits, turns the position back into frequency and gain with logInterpolate and
 * linearInterpolate, and notifies listeners through callListenersLastToFirst.
 */
#include "product/editor/BandHandleArea.h"

#include "product/editor/ListenerWalk.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Both written so that a position of NaN (a zero width or height) gives the lower end.
float logInterpolate (float position, float width, float minFrequency, float maxFrequency) noexcept
{
    const float t = position / width;

    if (! (t > 0.0f))
        return minFrequency;

    if (t >= 1.0f)
        return maxFrequency;

    // Interpolates in the logarithm, so equal steps in x are equal frequency ratios: with 10 to
    // 20000 Hz, t = 0.5 gives sqrt(10 * 20000), about 447 Hz.
    const float logMin = std::log (minFrequency);
    return std::exp ((std::log (maxFrequency) - logMin) * t + logMin);
}

float linearInterpolate (float y, float height, float bottomLevel, float topLevel) noexcept
{
    // t is measured upwards from the bottom edge: with height 200, y = 50 gives t = 0.75, and
    // bottom -12 to top 12 gives -12 + 24 * 0.75 = 6.
    const float t = (height - y) / height;

    if (! (t > 0.0f))
        return bottomLevel;

    if (t >= 1.0f)
        return topLevel;

    return bottomLevel + (topLevel - bottomLevel) * t;
}

//==============================================================================
void BandHandleArea::addListener (Listener* listener)
{
    listeners.addIfNotAlreadyThere (listener);
}

void BandHandleArea::removeListener (Listener* listener)
{
    listeners.removeFirstMatchingValue (listener);
}

void BandHandleArea::addHandle (const juce::String& name, juce::Colour colour, float frequency, float minFreq,
                                float maxFreq, float gain, float minGain, float maxGain)
{
    BandHandle h;
    // Handles are only appended, so each handle's index equals its position in the vector;
    // isValid, select and the finders rely on that.
    h.index = getNumHandles();
    h.name = name;
    h.colour = colour;
    h.frequency = frequency;
    h.minFrequency = minFreq;
    h.maxFrequency = maxFreq;
    h.gain = gain;
    h.minGain = minGain;
    h.maxGain = maxGain;
    handles.push_back (h);
}

void BandHandleArea::setRange (float newMinFrequency, float newMaxFrequency, float newBottomLevel, float newTopLevel,
                               float newOffset)
{
    minFrequency = newMinFrequency;
    maxFrequency = newMaxFrequency;
    bottomLevel = newBottomLevel;
    topLevel = newTopLevel;
    offset = newOffset;
    // Every cached position depends on the range, so all handles are remapped.
    updatePositions();
}

void BandHandleArea::setBounds (juce::Rectangle<int> newBounds)
{
    bounds = newBounds;
    updatePositions();
}

//==============================================================================
// The shared display mapping: x = (ln f - ln fmin) / (ln fmax - ln fmin) * w and, with the top
// level at y = 0, y = (g + offset - top) / (bottom - top) * h. This form divides by neither
// ln fmin nor the top level, so a range starting at 1 Hz or ending at 0 dB maps too.
float BandHandleArea::xOfFrequency (float frequency) const noexcept
{
    const float logMin = std::log (minFrequency);
    // With 10 to 20000 Hz and width 1000, 447 Hz lands near x = 500.
    return (std::log (frequency) - logMin) / (std::log (maxFrequency) - logMin) * (float) bounds.getWidth();
}

float BandHandleArea::yOfGain (float gain) const noexcept
{
    // With top 12, bottom -12, offset 0 and height 240, a gain of 6 gives (6 - 12) / -24 * 240 =
    // 60, a quarter of the way down.
    return (gain + offset - topLevel) / (bottomLevel - topLevel) * (float) bounds.getHeight();
}

void BandHandleArea::updateX (BandHandle& h) const noexcept
{
    h.x = xOfFrequency (h.frequency);
    // The limits' positions are cached as well, because the clamps in moveSelectedHandles and the
    // rectangles of getBounds read them.
    h.xOfMinFrequency = xOfFrequency (h.minFrequency);
    h.xOfMaxFrequency = xOfFrequency (h.maxFrequency);
}

void BandHandleArea::updateY (BandHandle& h) const noexcept
{
    h.y = yOfGain (h.gain);
    h.yOfMinGain = yOfGain (h.minGain);
    h.yOfMaxGain = yOfGain (h.maxGain);
}

void BandHandleArea::updatePositions()
{
    for (auto& h : handles)
    {
        updateX (h);
        updateY (h);
    }
}

void BandHandleArea::updateHandlePosition (int index)
{
    if (! isValid (index))
        return;

    updateX (handles[(size_t) index]);
    updateY (handles[(size_t) index]);
}

void BandHandleArea::setHandleFrequency (int index, float frequency)
{
    if (! isValid (index))
        return;

    handles[(size_t) index].frequency = frequency;
    // Only x depends on the frequency, so y keeps its value.
    updateX (handles[(size_t) index]);
}

void BandHandleArea::setHandleGain (int index, float gain)
{
    if (! isValid (index))
        return;

    handles[(size_t) index].gain = gain;
    updateY (handles[(size_t) index]);
}

void BandHandleArea::setHandleStyle (int index, int style)
{
    if (isValid (index))
        handles[(size_t) index].style = style;
}

void BandHandleArea::setHandleVisible (int index, bool visible)
{
    if (isValid (index))
        handles[(size_t) index].visible = visible;
}

void BandHandleArea::setHandleActive (int index, bool active)
{
    if (isValid (index))
        handles[(size_t) index].active = active;
}

void BandHandleArea::setHandleHover (int index, bool hover)
{
    if (isValid (index))
        handles[(size_t) index].hover = hover;
}

void BandHandleArea::setHandlePressed (int index, bool pressed)
{
    if (isValid (index))
        handles[(size_t) index].pressed = pressed;
}

void BandHandleArea::setAllActive (bool active)
{
    for (auto& h : handles)
        h.active = active;
}

void BandHandleArea::select (int index)
{
    for (auto& h : handles)
        h.selected = h.index == index;
}

void BandHandleArea::clearHover()
{
    for (auto& h : handles)
        h.hover = false;
}

void BandHandleArea::clearPressed()
{
    for (auto& h : handles)
        h.pressed = false;
}

//==============================================================================
int BandHandleArea::findHandleAt (float x, float y) const
{
    int found = -1;
    // Starting at the hit radius means only handles strictly inside it can be found; at scale 2
    // the radius is 24 pixels.
    float nearest = 12.0f * scale;

    for (const auto& h : handles)
    {
        if (! h.visible)
            continue;

        const float distance = std::sqrt ((x - h.x) * (x - h.x) + (y - h.y) * (y - h.y));

        if (distance < nearest)
        {
            nearest = distance;
            found = h.index;
        }
    }

    return found;
}

int BandHandleArea::findNearestHiddenHandle (float x, float y) const
{
    int found = -1;
    float nearest = std::numeric_limits<float>::infinity();

    for (const auto& h : handles)
    {
        if (h.visible)
            continue;

        const float distance = std::sqrt ((x - h.x) * (x - h.x) + (y - h.y) * (y - h.y));

        // found < 0 lets the first hidden handle win whatever its distance, even a NaN one, so a
        // hidden handle is always returned if one exists.
        if (found < 0 || distance < nearest)
        {
            nearest = distance;
            found = h.index;
        }
    }

    return found;
}

int BandHandleArea::findOtherVisibleHandle (int index) const
{
    for (const auto& h : handles)
        if (h.visible && h.index != index)
            return h.index;

    return -1;
}

int BandHandleArea::findGrabbedHandle() const
{
    for (const auto& h : handles)
        if (h.selected && h.pressed)
            return h.index;

    return -1;
}

bool BandHandleArea::hasHiddenHandle() const
{
    return countVisible() < getNumHandles();
}

bool BandHandleArea::isAnyPressed() const
{
    for (const auto& h : handles)
        if (h.pressed)
            return true;

    return false;
}

int BandHandleArea::countVisible() const
{
    int n = 0;

    for (const auto& h : handles)
        n += h.visible ? 1 : 0;

    return n;
}

juce::Rectangle<float> BandHandleArea::getBounds() const
{
    juce::Rectangle<float> area;

    // Taking min and max on each axis gives a proper rectangle whichever way the mapping runs;
    // with no handles the result stays empty.
    for (const auto& h : handles)
        area = area.getUnion (juce::Rectangle<float>::leftTopRightBottom (
                   std::min (h.xOfMinFrequency, h.xOfMaxFrequency), std::min (h.yOfMaxGain, h.yOfMinGain),
                   std::max (h.xOfMinFrequency, h.xOfMaxFrequency), std::max (h.yOfMaxGain, h.yOfMinGain)));

    return area;
}

//==============================================================================
void BandHandleArea::moveSelectedHandles (float dx, float dy)
{
    const auto w = (float) bounds.getWidth();
    const auto h = (float) bounds.getHeight();

    for (size_t i = 0; i < handles.size(); ++i)
    {
        auto& handle = handles[i];

        if (! handle.selected)
            continue;

        // y grows downwards: the maximum gain has the smaller y.
        const float x = handle.x + dx;
        const float y = handle.y + dy;
        // With limits at x 100 and 400, a handle at 390 moved by 20 stops at 400. Inside the
        // limits, the frequency comes from the axis range (minFrequency to maxFrequency), not from
        // the handle's own limits.
        handle.x = x < handle.xOfMinFrequency ? handle.xOfMinFrequency : std::min (x, handle.xOfMaxFrequency);
        handle.y = y < handle.yOfMaxGain ? handle.yOfMaxGain : std::min (y, handle.yOfMinGain);

        // A handle at a limit reports the limit itself, not its round trip through the mapping.
        handle.frequency = handle.x >= handle.xOfMaxFrequency ? handle.maxFrequency
                         : handle.x <= handle.xOfMinFrequency ? handle.minFrequency
                                                               : logInterpolate (handle.x, w, minFrequency, maxFrequency);
        // linearInterpolate returns the displayed level, which yOfGain formed from gain plus
        // offset, so the offset is taken off again.
        handle.gain = handle.y <= handle.yOfMaxGain ? handle.maxGain
                    : handle.y >= handle.yOfMinGain ? handle.minGain
                                                    : linearInterpolate (handle.y, h, bottomLevel, topLevel) - offset;

        // Listeners hear of each handle straight after it moves, so a listener reading another
        // selected handle sees it moved only if that handle comes earlier in the vector.
        const int index = handle.index;
        callListenersLastToFirst (listeners, [this, index] (Listener& l) { l.handleMoved (*this, index); });
    }
}

void BandHandleArea::notifyWheel (float direction)
{
    // With exactly one handle, the wheel acts on it whether or not it is selected.
    const bool single = handles.size() == 1;

    for (size_t i = 0; i < handles.size(); ++i)
    {
        if (! (handles[i].selected || single))
            continue;

        const int index = handles[i].index;
        callListenersLastToFirst (listeners, [this, index, direction] (Listener& l)
                                  { l.handleWheelMoved (*this, index, direction); });
    }
}
