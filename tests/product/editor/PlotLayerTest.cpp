#include "product/editor/PlotLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>
#include <utility>
#include <vector>

namespace
{
    constexpr float minValue = -40.0f, maxValue = 20.0f;
    constexpr float minFrequency = 20.0f, maxFrequency = 20000.0f;

    struct Table
    {
        std::vector<double> frequencies, values;
        int size() const { return (int) frequencies.size(); }
    };

    // n points spaced evenly in ln f from f0 to f1, valued by v (ln f).
    template <typename Function>
    Table logTable (int n, double f0, double f1, Function v)
    {
        Table t;

        for (int i = 0; i < n; ++i)
        {
            const double lf = std::log (f0) + (std::log (f1) - std::log (f0)) * i / (n - 1);
            t.frequencies.push_back (std::exp (lf));
            t.values.push_back (v (lf));
        }

        return t;
    }

    // As the display sets up its layers: pixel rows, 0 at the maximum and the height at the minimum.
    void configure (PlotLayer& layer, int width, int height)
    {
        layer.setBounds (0, 0, width, height);
        layer.setCentred (false);
        layer.setInverted (true);
        layer.setOffset (-maxValue);
        layer.setRange (minValue, maxValue, minFrequency, maxFrequency);
        layer.setInterpolationMode (PlotLayer::monotoneInterpolation);
        layer.setOpenGLMode (true);
    }

    double rowOf (double value, int height)
    {
        return (maxValue - value) * height / (maxValue - minValue);
    }

    struct Counter  : public PlotLayer::Listener
    {
        int data = 0, margins = 0;
        void layerDataChanged (PlotLayer&) override      { ++data; }
        void layerMarginsChanged (PlotLayer&) override   { ++margins; }
    };

    bool setTable (PlotLayer& layer, const Table& t)
    {
        return layer.setData (t.frequencies.data(), t.values.data(), t.size());
    }

    // A 100-pixel layer holding a flat table, with a listener that counts.
    struct CountedLayer
    {
        Counter counter;
        PlotLayer layer;

        CountedLayer()
        {
            configure (layer, 100, 100);
            layer.addListener (&counter);
            setTable (layer, logTable (4, 20.0, 20000.0, [] (double) { return 0.0; }));
        }
    };

    // Column k's position in ln f and the half width of its window, in the layer's single precision.
    struct Column { double l, w; };

    Column columnAt (int k, int count)
    {
        const float logMin = std::log (minFrequency), logMax = std::log (maxFrequency);
        const float perLogUnit = (float) count / (logMax - logMin);
        return { (double) ((float) k / perLogUnit + logMin), (double) (0.4f / perLogUnit) };
    }
}

//==============================================================================
TEST (PlotLayer, ColumnsOfALineInLnFAreTheLineAtTheWindowEdge)
{
    // The spline reproduces a line, so a column's window maximum is the line at the upper edge
    // of its window when it rises and at the lower edge when it falls. Past the last knot the
    // columns lie at the minimum.
    struct Case { double slope, intercept, lastFrequency; };
    const Case cases[] { { 4.0, -30.0, 10000.0 }, { -3.0, 12.0, 20000.0 }, { 2.5, -35.0, 500.0 } };

    for (const auto& c : cases)
    {
        PlotLayer layer;
        configure (layer, 600, 300);
        ASSERT_TRUE (setTable (layer, logTable (30, 20.0, c.lastFrequency, [&] (double lf) { return c.slope * lf + c.intercept; })));

        const auto& columns = layer.getColumns();
        ASSERT_EQ (columns.size(), 600u);

        for (int k = 0; k < 600; ++k)
        {
            const auto col = columnAt (k, 600);
            const double edge = c.slope > 0.0 ? col.l + col.w : col.l - col.w;
            const double expected = col.l >= std::log (c.lastFrequency) ? minValue : c.slope * edge + c.intercept;
            EXPECT_NEAR (columns[(size_t) k], rowOf (expected, 300), 2e-3) << c.slope << " column " << k;
        }
    }
}

TEST (PlotLayer, ColumnsLieBetweenDirectEvaluationsOfTheirWindow)
{
    const auto table = logTable (40, 30.0, 15000.0, [] (double lf) { return 12.0 * std::sin (1.3 * lf) - 6.0; });
    PlotLayer layer;
    configure (layer, 800, 400);
    ASSERT_TRUE (setTable (layer, table));

    const auto& spline = layer.getSpline();
    const auto& x = spline.getAbscissae();
    const auto direct = [&] (double at)
    {
        const auto seg = std::clamp ((int) (std::upper_bound (x.begin(), x.end(), at) - x.begin()) - 1, 0, spline.size() - 2);
        return spline.evaluate (at, seg);
    };

    const auto& columns = layer.getColumns();
    ASSERT_EQ (columns.size(), 800u);

    for (int k = 0; k < 800; ++k)
    {
        const auto col = columnAt (k, 800);
        const double value = layer.valueFromY (columns[(size_t) k]);

        if (col.l >= x.back())
        {
            EXPECT_EQ (columns[(size_t) k], 400.0f) << k;
            continue;
        }

        // At least the curve at both window ends, at most its densely sampled maximum.
        double densest = std::max (direct (col.l - col.w), direct (col.l + col.w));
        const double ends = densest;

        for (int i = 0; i <= 64; ++i)
            densest = std::max (densest, direct (col.l - col.w + 2.0 * col.w * i / 64.0));

        EXPECT_GE (value, ends - 1e-3) << k;
        EXPECT_LE (value, densest + 1e-3) << k;
    }
}

TEST (PlotLayer, ColumnCountFollowsTheWidthUpTo1024InOpenGLMode)
{
    const auto table = logTable (10, 20.0, 20000.0, [] (double) { return 0.0; });

    struct Case { int width; bool openGL; size_t columns; };
    const Case cases[] { { 1500, true, 1024 }, { 1024, true, 1024 }, { 700, true, 700 }, { 1500, false, 1500 }, { 0, true, 0 } };

    for (const auto& c : cases)
    {
        PlotLayer layer;
        configure (layer, c.width, 200);
        layer.setOpenGLMode (c.openGL);
        ASSERT_TRUE (setTable (layer, table));
        EXPECT_EQ (layer.getColumns().size(), c.columns) << c.width;

        // Whatever the count, the columns span the whole frequency range: a flat 0 dB line
        // reaches the last column.
        if (c.columns > 0)
        {
            EXPECT_NEAR (layer.getColumns().back(), rowOf (0.0, 200), 1e-3) << c.width;
        }
    }
}

TEST (PlotLayer, ValueFromYInvertsThePositionMapping)
{
    struct Case { bool centred, inverted; float offset, min, max; int height; };
    const Case cases[] {
        { false, true, -10.0f, -130.0f, 10.0f, 400 },
        { false, false, 0.0f, -60.0f, 0.0f, 200 },
        { true, true, 0.0f, -12.0f, 12.0f, 300 },
        { true, false, 3.0f, -12.0f, 12.0f, 301 },
    };

    for (const auto& c : cases)
    {
        PlotLayer layer;
        layer.setBounds (0, 0, 100, c.height);
        layer.setCentred (c.centred);
        layer.setInverted (c.inverted);
        layer.setOffset (c.offset);
        layer.setRange (c.min, c.max, 20.0f, 20000.0f);

        for (float v : { c.min, c.max, 0.0f, 0.37f * c.min + 0.63f * c.max })
        {
            // p = (offset + v) s, then h/2 - p when centred, then -p when inverted.
            const double s = c.height / ((double) c.max - c.min);
            double p = (c.offset + v) * s;
            p = c.centred ? c.height / 2.0 - p : p;
            p = c.inverted ? -p : p;

            EXPECT_NEAR (layer.valueToPosition (v), p, 1e-3) << v;
            EXPECT_NEAR (layer.valueFromY (layer.valueToPosition (v)), v, 1e-4) << v;
        }
    }
}

//==============================================================================
TEST (PlotLayer, RefusesAWholeTableWithAnyEntryOutOfLimits)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();

    struct Case { double frequency, value; bool accepted; };
    const Case cases[] {
        { 1000.0, 199999.9, true }, { 1000.0, -199999.9, true }, { 9999999.0, 0.0, true },
        { 1000.0, 200000.0, false }, { 1000.0, -200000.0, false }, { 1000.0, nan, false }, { 1000.0, inf, false },
        { 1.0e7, 0.0, false }, { -1.0e7, 0.0, false }, { nan, 0.0, false }, { inf, 0.0, false },
    };

    for (const auto& c : cases)
    {
        PlotLayer layer;
        configure (layer, 100, 100);
        Counter counter;
        layer.addListener (&counter);

        // One bad entry among good ones refuses the whole table, before or after a good one.
        Table t { { 100.0, c.frequency, 10000000.0 - 2.0 }, { 1.0, c.value, 2.0 } };
        EXPECT_EQ (setTable (layer, t), c.accepted) << c.frequency << " " << c.value;
        EXPECT_EQ (layer.hasData(), c.accepted);
        EXPECT_EQ (counter.data, c.accepted ? 1 : 0);

        const auto good = logTable (5, 20.0, 20000.0, [] (double) { return -5.0; });
        ASSERT_TRUE (setTable (layer, good));
        const auto columns = layer.getColumns();
        const auto frequencies = layer.getFrequencies();
        EXPECT_EQ (setTable (layer, t), c.accepted);

        if (! c.accepted)
        {
            EXPECT_EQ (layer.getColumns(), columns);
            EXPECT_EQ (layer.getFrequencies(), frequencies);
        }
    }
}

TEST (PlotLayer, UpdatesOnlyWithDataAndNotifiesEveryTable)
{
    PlotLayer layer;
    Counter counter;
    layer.addListener (&counter);
    layer.addListener (&counter);   // added once
    configure (layer, 300, 100);
    layer.update();
    EXPECT_EQ (counter.data, 0);
    EXPECT_TRUE (layer.getColumns().empty());

    // The same table twice notifies twice.
    const auto table = logTable (20, 20.0, 20000.0, [] (double lf) { return std::cos (lf); });
    setTable (layer, table);
    setTable (layer, table);
    EXPECT_EQ (counter.data, 2);
    layer.setRange (minValue, maxValue, minFrequency, maxFrequency);
    EXPECT_EQ (counter.data, 3);

    // New frequencies with the same values: the tangents follow the new abscissae, so the
    // layer shows what a fresh layer given that table shows.
    auto moved = table;
    for (auto& f : moved.frequencies)
        f *= 1.7;

    setTable (layer, moved);
    PlotLayer fresh;
    configure (fresh, 300, 100);
    setTable (fresh, moved);
    EXPECT_EQ (layer.getSpline().getTangents(), fresh.getSpline().getTangents());
    EXPECT_EQ (layer.getColumns(), fresh.getColumns());

    // Tables too short for a curve lie at the minimum.
    for (int n : { 1, 0 })
    {
        ASSERT_TRUE (layer.setData (table.frequencies.data(), table.values.data(), n));
        EXPECT_EQ (layer.getColumns(), std::vector<float> (300, 100.0f)) << n;
    }
}

TEST (PlotLayer, ListenersAreCalledLastToFirstAndMayRemoveThemselves)
{
    PlotLayer layer;
    configure (layer, 50, 50);
    std::vector<int> calls;

    struct Listener  : public PlotLayer::Listener
    {
        int id = 0;
        std::vector<int>* calls = nullptr;
        PlotLayer::Listener* removes = nullptr;
        void layerDataChanged (PlotLayer& l) override
        {
            calls->push_back (id);

            if (removes != nullptr)
                l.removeListener (std::exchange (removes, nullptr));
        }
    };

    Listener a, b, c, d;
    int id = 0;
    for (auto* l : { &a, &b, &c, &d })
    {
        l->id = id++;
        l->calls = &calls;
        layer.addListener (l);
    }

    // d goes on; c removes itself; b removes itself too; a stays.
    c.removes = &c;
    b.removes = &b;
    setTable (layer, logTable (4, 20.0, 20000.0, [] (double) { return 0.0; }));
    EXPECT_EQ (calls, (std::vector<int> { 3, 2, 1, 0 }));

    calls.clear();
    layer.update();
    EXPECT_EQ (calls, (std::vector<int> { 3, 0 }));

    // The last listener removing one it has not reached yet: that one is never called.
    calls.clear();
    d.removes = &a;
    layer.update();
    ASSERT_FALSE (calls.empty());
    EXPECT_EQ (calls.front(), 3);
    EXPECT_EQ (std::count (calls.begin(), calls.end(), 0), 0);
}

TEST (PlotLayer, StyleChangesResampleOnlyWhenSomethingChanges)
{
    CountedLayer counted;
    auto& [counter, layer] = counted;
    ASSERT_EQ (counter.data, 1);

    layer.setOutline (2.0f, juce::Colour (0xffff0000));   // the initial outline
    layer.setFill (false, juce::Colour (0xff008000));     // the initial fill
    EXPECT_EQ (counter.data, 1);

    layer.setOutline (1.25f, juce::Colour (0xffffcc99));
    EXPECT_EQ (counter.data, 2);
    layer.setOutline (1.25f, juce::Colour (0xffffcc99));
    layer.setFill (true, juce::Colour (0x36ffcc99));
    EXPECT_EQ (counter.data, 3);
    EXPECT_EQ (layer.getOutlineColour(), juce::Colour (0xffffcc99));
    EXPECT_TRUE (layer.isFillEnabled());

    layer.setLineThickness (1);
    EXPECT_EQ (layer.getLineThickness(), 1.0f);
    layer.setDimmed (true);
    EXPECT_FLOAT_EQ (layer.getLineThickness(), 0.4f);
    EXPECT_FLOAT_EQ (layer.getAlpha(), 0.3f);
    layer.setDimmed (false);
    EXPECT_EQ (layer.getAlpha(), 1.0f);
}

TEST (PlotLayer, MarginsKeepTheirRules)
{
    CountedLayer counted;
    auto& [counter, layer] = counted;

    // Negative top margins become 0; side margins wider than the layer share what is left.
    layer.setMargins (-3, 4, 5, -6, 80, 80, -7, 9);
    EXPECT_EQ (layer.getMargins(), (std::array<std::int32_t, 8> { 0, 4, 5, 0, 20, 20, -7, 9 }));
    EXPECT_EQ (counter.margins, 1);
    EXPECT_EQ (counter.data, 2);

    layer.setMargins (1, 2, 3, 4, 30, 70, 7, 8);
    EXPECT_EQ (layer.getMargins(), (std::array<std::int32_t, 8> { 1, 2, 3, 4, 30, 70, 7, 8 }));
    layer.setMargins (1, 2, 3, 4, 30, 70, 7, 8);
    EXPECT_EQ (counter.margins, 2);
    EXPECT_EQ (counter.data, 3);
}

// The plot's rendering thread reads the columns under the plot lock while the message thread
// replaces tables and widths; every change runs under the same lock, so the reader only ever
// sees a complete column set of one table.
TEST (PlotLayer, ChangesRunUnderTheOwnersLock)
{
    juce::CriticalSection plotLock;
    PlotLayer layer;
    layer.setPlotLock (&plotLock);
    configure (layer, 400, 100);

    const auto low = logTable (50, 20.0, 20000.0, [] (double) { return -30.0; });
    const auto high = logTable (80, 20.0, 20000.0, [] (double) { return 10.0; });
    const float lowRow = (float) rowOf (-30.0, 100), highRow = (float) rowOf (10.0, 100);

    std::atomic<bool> done { false };
    std::atomic<int> torn { 0 }, reads { 0 };

    std::thread renderer ([&]
    {
        std::vector<float> columns;

        while (! done.load())
        {
            const juce::ScopedLock sl (plotLock);
            layer.takeDirtyFlag (false);
            layer.copyColumns (columns);

            if (columns.empty())
                continue;

            const size_t width = columns.size();
            const bool oneTable = std::all_of (columns.begin(), columns.end(), [&] (float r) { return std::abs (r - columns[0]) < 1e-3f; });
            const bool knownRow = std::abs (columns[0] - lowRow) < 1e-3f || std::abs (columns[0] - highRow) < 1e-3f;

            if (! oneTable || ! knownRow || (width != 400 && width != 250))
                ++torn;

            ++reads;
        }
    });

    for (int i = 0; i < 3000 || reads.load() < 100; ++i)
    {
        setTable (layer, i % 2 == 0 ? low : high);
        layer.setBounds (0, 0, i % 3 == 0 ? 250 : 400, 100);
        layer.update();
    }

    done = true;
    renderer.join();
    EXPECT_EQ (torn.load(), 0);
}
