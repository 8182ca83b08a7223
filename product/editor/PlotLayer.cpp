/*
 * Keeps one analyser curve. PlotLayerBase holds the ranges and maps values to vertical positions,
 * and PlotLayer turns a checked table of frequency and value points into a spline over ln f,
 * sampled once per pixel column into positions. Every setter holds the plot's lock through
 * ScopedPlotLock, so the rendering thread, which reads under that lock, never sees a half-made
 * change. setData, setRange and the style setters lead to update, which refills the columns, tells
 * the listeners and raises the dirty flag; the plot then takes that flag and copies the columns.
 */
#include "product/editor/PlotLayer.h"

#include "product/editor/ListenerWalk.h"

#include <algorithm>
#include <cmath>

// The pointer is read once here, so the same lock is released even if setPlotLock changes it
// meanwhile.
PlotLayerBase::ScopedPlotLock::ScopedPlotLock (const PlotLayerBase& layer) noexcept
    : lock (layer.plotLock)
{
    if (lock != nullptr)
        lock->enter();
}

PlotLayerBase::ScopedPlotLock::~ScopedPlotLock()
{
    if (lock != nullptr)
        lock->exit();
}

ViewMargins fitMargins (const ViewMargins& requested, int width) noexcept
{
    ViewMargins m = requested;

    // Only the four fades are clamped; negative margins pass through unchanged.
    for (size_t i = 0; i < 4; ++i)
        m[i] = std::max (0, m[i]);

    // Horizontal margins wider than the view share what is left of it.
    if (m[4] + m[5] > width)
        m[4] = m[5] = width - (m[4] + m[5]) / 2;

    return m;
}

//==============================================================================
PlotLayerBase::PlotLayerBase()
    : logMinFrequency (std::log (minFrequency)),
      logMaxFrequency (std::log (maxFrequency))
{
}

PlotLayerBase::~PlotLayerBase() = default;

void PlotLayerBase::setRange (float newMinValue, float newMaxValue, float newMinFrequency, float newMaxFrequency)
{
    // Logarithms are stored with the limits so that resampling never recomputes them per column.
    const ScopedPlotLock sl (*this);
    minValue = newMinValue;
    maxValue = newMaxValue;
    minFrequency = newMinFrequency;
    maxFrequency = newMaxFrequency;
    logMinFrequency = std::log (newMinFrequency);
    logMaxFrequency = std::log (newMaxFrequency);
    // Called under the lock, so the new range and the columns built from it change together.
    update();
}

void PlotLayerBase::reset (bool shouldRepaint)
{
    const ScopedPlotLock sl (*this);
    update();

    if (shouldRepaint)
        repaint();
}

void PlotLayerBase::setCentred (bool shouldBeCentred)
{
    const ScopedPlotLock sl (*this);
    centred = shouldBeCentred;
}

void PlotLayerBase::setOffset (float newOffset)
{
    const ScopedPlotLock sl (*this);
    offset = newOffset;
}

void PlotLayerBase::setInverted (bool shouldBeInverted)
{
    const ScopedPlotLock sl (*this);
    inverted = shouldBeInverted;
}

void PlotLayerBase::setDimmed (bool shouldBeDimmed)
{
    const ScopedPlotLock sl (*this);
    dimmed = shouldBeDimmed;
    // Alpha is set here and not derived on reading, so the plot reads one stored value.
    alpha = shouldBeDimmed ? 0.3f : 1.0f;
}

float PlotLayerBase::getLineThickness() const
{
    // Not locked; it only reads two members.
    return dimmed ? (float) lineThickness * 0.4f : (float) lineThickness;
}

void PlotLayerBase::setLineThickness (std::uint8_t thickness)
{
    const ScopedPlotLock sl (*this);
    lineThickness = thickness;
}

float PlotLayerBase::valueToPosition (float value) const noexcept
{
    const auto h = (float) getHeight();
    // Example: height 240 with a range of -12 to 12 gives s = 10 pixels per unit. Inverted,
    // centred, offset 0: value 6 gives p = 60, then 120 - 60 = 60, then -60.
    const float s = h / (maxValue - minValue);
    float p = (offset + value) * s;

    if (centred)
        p = h * 0.5f - p;

    return inverted ? -p : p;
}

float PlotLayerBase::valueFromY (float position) const noexcept
{
    const auto h = (float) getHeight();
    const float s = h / (maxValue - minValue);
    // Undoes the steps of valueToPosition in reverse order: first the sign, then the centring,
    // then the scale and the offset.
    const float p = inverted ? -position : position;

    return (centred ? h * 0.5f - p : p) / s - offset;
}

//==============================================================================
PlotLayer::PlotLayer() = default;
PlotLayer::~PlotLayer() = default;

bool PlotLayer::setData (const double* newFrequencies, const double* values, int count)
{
    // A null pointer is accepted only with count 0, which clears the table to empty.
    if (count < 0 || (count > 0 && (newFrequencies == nullptr || values == nullptr)))
        return false;

    // NaN fails every comparison, so it is named: a NaN anywhere refuses the table.
    for (int i = 0; i < count; ++i)
    {
        const double v = values[i], f = newFrequencies[i];

        if (std::isnan (v) || std::isnan (f) || std::abs (v) >= valueLimit || std::abs (f) >= frequencyLimit)
            return false;
    }

    // The checks above run without the lock, so a refused table never takes it and leaves
    // everything as it was.
    const ScopedPlotLock sl (*this);

    // The size test runs first, so std::equal reads no more stored entries than exist.
    const bool newFrequencyTable = (int) frequencies.size() != count
                                    || ! std::equal (newFrequencies, newFrequencies + count, frequencies.begin());

    if (newFrequencyTable)
    {
        spline.resize (count);

        for (int i = 0; i < count; ++i)
            spline.setAbscissa (i, std::log (newFrequencies[i]));

        frequencies.assign (newFrequencies, newFrequencies + count);
    }

    // Tangents depend on the abscissae too: a new frequency table with the same values
    // needs them again.
    if (newFrequencyTable || noData || ! spline.hasOrdinates (values, count))
    {
        spline.setOrdinates (values, count);
        computeTangents();
        noData = false;
    }

    update();
    return true;
}

void PlotLayer::computeTangents()
{
    // Every mode takes the monotone rule: no other rule is in use.
    spline.computeMonotoneTangents();
}

void PlotLayer::update()
{
    const ScopedPlotLock sl (*this);

    // Without data the columns, the listeners and the dirty flag are all left alone.
    if (noData)
        return;

    int count = std::max (0, getWidth());

    // Example: a view 1500 pixels wide drawn by OpenGL gets 1024 columns.
    if (openGLMode)
        count = std::min (count, maxOpenGLColumns);

    columns.resize ((size_t) count);
    resampleColumns();

    callListenersLastToFirst (listeners, [this] (Listener& l) { l.layerDataChanged (*this); });
    // The flag is raised after the listeners ran, so the plot's next takeDirtyFlag sees this
    // update.
    dataDirty = true;
}

void PlotLayer::resampleColumns()
{
    const int c = (int) columns.size();
    const int n = spline.size();
    const float bottom = valueToPosition (getMinValue());

    // Beyond the last knot, and for a table too short for a curve, the curve lies at the
    // minimum value.
    if (n < 2)
    {
        std::fill (columns.begin(), columns.end(), bottom);
        return;
    }

    // Columns per unit of ln f, in single precision as the plot maps them.
    const float perLogUnit = (float) c / (getLogMaxFrequency() - getLogMinFrequency());
    const float halfWidth = 0.4f / perLogUnit;
    const auto& x = spline.getAbscissae();
    int j = 0;

    for (int k = 0; k < c; ++k)
    {
        // Column k stands at ln f = logMin + k / perLogUnit, so column 0 is the minimum frequency.
        const double l = (float) k / perLogUnit + getLogMinFrequency();

        // Left of the first knot j stays 0; otherwise the segment with x[j] <= l < x[j + 1],
        // or the last knot.
        if (x[(size_t) j] <= l)
            while (j < n - 1 && ! (l < x[(size_t) j + 1]))
                ++j;

        columns[(size_t) k] = j == n - 1 ? bottom
                                         : valueToPosition ((float) spline.maxOverWindow (l, halfWidth, j));
    }
}

void PlotLayer::setOutline (float width, juce::Colour colour)
{
    const ScopedPlotLock sl (*this);

    if (outlineEnabled && width == outlineWidth && colour == outlineColour)
        return;

    outlineWidth = width;
    outlineColour = colour;
    outlineEnabled = true;
    reset (false);
}

void PlotLayer::setFill (bool enabled, juce::Colour colour)
{
    const ScopedPlotLock sl (*this);

    if (enabled == fillEnabled && colour == fillColour)
        return;

    fillEnabled = enabled;
    fillColour = colour;
    reset (false);
}

void PlotLayer::setMargins (int a, int b, int c, int d, int e, int f, int g, int h)
{
    const ScopedPlotLock sl (*this);
    const ViewMargins requested { a, b, c, d, e, f, g, h };

    // The request is compared with the stored, already fitted margins, so a request that fitting
    // changed is fitted and updated again on each call.
    if (margins == requested)
        return;

    margins = fitMargins (requested, getWidth());
    update();
    callListenersLastToFirst (listeners, [this] (Listener& l) { l.layerMarginsChanged (*this); });
}

void PlotLayer::setInterpolationMode (int mode)
{
    const ScopedPlotLock sl (*this);
    interpolationMode = mode;
}

void PlotLayer::setOpenGLMode (bool shouldUseOpenGL)
{
    const ScopedPlotLock sl (*this);
    openGLMode = shouldUseOpenGL;
}

void PlotLayer::addListener (Listener* listener)
{
    const ScopedPlotLock sl (*this);
    listeners.addIfNotAlreadyThere (listener);
}

void PlotLayer::removeListener (Listener* listener)
{
    const ScopedPlotLock sl (*this);
    listeners.removeFirstMatchingValue (listener);
}

bool PlotLayer::takeDirtyFlag (bool clear)
{
    const ScopedPlotLock sl (*this);
    // Reading and clearing under one lock means no update can fall between the two and be lost.
    const bool dirty = dataDirty;

    if (clear)
        dataDirty = false;

    return dirty;
}

void PlotLayer::copyColumns (std::vector<float>& out) const
{
    const ScopedPlotLock sl (*this);
    // Copied under the lock, so the caller gets columns from a single update.
    out = columns;
}
