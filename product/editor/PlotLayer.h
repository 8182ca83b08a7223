#pragma once

#include "product/editor/HermiteSpline.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <vector>

// Fades and margins of a view, in pixels: left, right, top and bottom fade, then left, right,
// top and bottom margin.
using ViewMargins = std::array<std::int32_t, 8>;

// The margins as a view of the given width keeps them: fades at 0 or above, and horizontal
// margins wider together than the view both set to width - (left + right) / 2.
ViewMargins fitMargins (const ViewMargins& requested, int width) noexcept;

//==============================================================================
// One curve of the analyser display, as a component only for its bounds and visibility: it is
// never added to a parent nor painted; the plot that takes it draws it. This base holds the
// value and frequency ranges, the mapping of a value to a vertical position, dimming and the
// line thickness.
//
// Threads: the message thread makes every change. The plot's rendering thread reads a layer
// while it holds the plot's lock, so the plot hands the layer that lock (setPlotLock) and the
// layer takes it around every change of its data, style and geometry. The lock is re-entrant:
// a listener may take it again.
class PlotLayerBase  : public juce::Component
{
public:
    PlotLayerBase();
    ~PlotLayerBase() override;

    // Stores the four and the logarithms of the frequencies, then updates.
    virtual void setRange (float minValue, float maxValue, float minFrequency, float maxFrequency);
    // Recomputes what the layer shows; nothing in the base.
    virtual void update() {}
    // Updates, and with repaint also repaints the whole bounds.
    virtual void reset (bool repaint);

    // These three only store; the next update uses them.
    virtual void setCentred (bool shouldBeCentred);
    virtual void setOffset (float newOffset);
    virtual void setInverted (bool shouldBeInverted);

    // A dimmed layer is drawn faint: alpha 0.3, and 0.4 of its line thickness.
    virtual void setDimmed (bool shouldBeDimmed);
    virtual float getLineThickness() const;

    // 1 while the layer is shown, 0 while it is hidden.
    void setLineThickness (std::uint8_t thickness);

    // The owner's lock, or null while no plot draws the layer. Set before data arrives and
    // not changed while another thread reads the layer.
    void setPlotLock (juce::CriticalSection* lock) noexcept { plotLock = lock; }

    float getMinValue() const noexcept          { return minValue; }
    float getMaxValue() const noexcept          { return maxValue; }
    float getMinFrequency() const noexcept      { return minFrequency; }
    float getMaxFrequency() const noexcept      { return maxFrequency; }
    float getLogMinFrequency() const noexcept   { return logMinFrequency; }
    float getLogMaxFrequency() const noexcept   { return logMaxFrequency; }
    float getOffset() const noexcept            { return offset; }
    bool isInverted() const noexcept            { return inverted; }
    bool isCentred() const noexcept             { return centred; }
    bool isDimmed() const noexcept              { return dimmed; }
    float getAlpha() const noexcept             { return alpha; }

    // The position of a value (single precision): p = (offset + v) h / (max - min), then
    // h/2 - p when centred, then -p when inverted. Inverted, not centred, with the offset at
    // -max, p is the pixel row: 0 at the maximum, the height at the minimum.
    float valueToPosition (float value) const noexcept;
    // The inverse of valueToPosition.
    float valueFromY (float position) const noexcept;

protected:
    // Holds the owner's lock, when there is one, for its lifetime.
    class ScopedPlotLock
    {
    public:
        explicit ScopedPlotLock (const PlotLayerBase& layer) noexcept;
        ~ScopedPlotLock();

    private:
        juce::CriticalSection* lock;
        JUCE_DECLARE_NON_COPYABLE (ScopedPlotLock)
    };

private:
    float minValue = -12.0f;
    float maxValue = 12.0f;
    float minFrequency = 9.0f;
    float maxFrequency = 44000.0f;
    float logMinFrequency;
    float logMaxFrequency;
    bool inverted = true;
    float offset = 0.0f;
    bool centred = true;
    bool dimmed = false;
    float alpha = 1.0f;
    std::uint8_t lineThickness = 0;
    juce::CriticalSection* plotLock = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlotLayerBase)
};

//==============================================================================
// A layer that draws a table of (frequency, value) points: a monotone cubic spline over the
// logarithm of frequency, sampled once per pixel column and mapped to positions.
class PlotLayer  : public PlotLayerBase
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        // After the columns were recomputed.
        virtual void layerDataChanged (PlotLayer& layer) = 0;
        // Never called by a layer of this system.
        virtual void layerMarginsRescaled (PlotLayer&) {}
        // After setMargins changed the margins.
        virtual void layerMarginsChanged (PlotLayer&) {}
    };

    // Column extents of the last upload, kept on the layer for the plot, which alone writes them.
    struct Extents
    {
        std::int32_t lowest = 9999999, highest = -9999999;
        std::int32_t firstColumn = 9999999, lastColumn = 0;
    };

    // Tangents that keep monotone data monotone; the only rule this system uses.
    static constexpr int monotoneInterpolation = 4;
    // Columns of a layer drawn by OpenGL (the width of the plot's data image).
    static constexpr int maxOpenGLColumns = 1024;
    // A table with any value or frequency at or beyond these (or NaN) is refused whole.
    static constexpr double valueLimit = 200000.0;
    static constexpr double frequencyLimit = 1.0e7;

    PlotLayer();
    ~PlotLayer() override;

    //==============================================================================
    // A new table of count points (frequencies ascending, in Hz). Refused whole, changing
    // nothing, when an entry is out of limits. Tangents are recomputed only when the table
    // changed; the columns are resampled and the listeners told in every case. Returns whether
    // the table was taken.
    bool setData (const double* frequencies, const double* values, int count);

    void update() override;

    // Nothing when the outline is on with this width and colour; else stores them, switches
    // the outline on and resamples.
    void setOutline (float width, juce::Colour colour);
    // Nothing when both equal the stored ones; else stores them and resamples.
    void setFill (bool enabled, juce::Colour colour);

    // Stored for the plot. Nothing when all eight equal the stored ones; otherwise the first
    // four are kept at 0 or above, and when e + f exceed the width both become width - (e + f) / 2.
    // Then the layer updates and tells its listeners.
    void setMargins (int a, int b, int c, int d, int e, int f, int g, int h);
    const ViewMargins& getMargins() const noexcept { return margins; }

    void setInterpolationMode (int mode);
    int getInterpolationMode() const noexcept { return interpolationMode; }

    // Set by the plot that draws the layer: at most maxOpenGLColumns columns.
    void setOpenGLMode (bool shouldUseOpenGL);
    bool isOpenGLMode() const noexcept { return openGLMode; }

    //==============================================================================
    // No pointer is added twice. A listener may remove itself, or others, from its callback.
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

    // Any thread, under the plot's lock.
    bool takeDirtyFlag (bool clear);
    void copyColumns (std::vector<float>& out) const;

    void setExtents (const Extents& e) noexcept     { extents = e; }
    const Extents& getExtents() const noexcept      { return extents; }

    bool hasData() const noexcept                   { return ! noData; }
    const std::vector<float>& getColumns() const noexcept { return columns; }
    const std::vector<double>& getFrequencies() const noexcept { return frequencies; }
    const HermiteSpline& getSpline() const noexcept { return spline; }

    bool isFillEnabled() const noexcept             { return fillEnabled; }
    juce::Colour getFillColour() const noexcept     { return fillColour; }
    bool isOutlineEnabled() const noexcept          { return outlineEnabled; }
    juce::Colour getOutlineColour() const noexcept  { return outlineColour; }
    float getOutlineWidth() const noexcept          { return outlineWidth; }

private:
    void computeTangents();
    void resampleColumns();

    ViewMargins margins {};
    bool openGLMode = false;
    Extents extents;
    juce::Array<Listener*> listeners;
    bool dataDirty = true;
    std::vector<float> columns;
    bool noData = true;
    bool fillEnabled = false;
    juce::Colour fillColour { 0xff008000 };
    bool outlineEnabled = true;
    juce::Colour outlineColour { 0xffff0000 };
    float outlineWidth = 2.0f;
    std::vector<double> frequencies;
    HermiteSpline spline;
    int interpolationMode = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlotLayer)
};
