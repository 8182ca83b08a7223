#include "product/editor/BandHandleArea.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    // The display's range: levels -130 ... +10 dB shown at a third for the band curves, the
    // handles 6 dB lower.
    constexpr float fMin = 4.0f, fMax = 26460.0f;
    constexpr float bottom = -130.0f / 3.3333333f, top = 10.0f / 3.3333333f, offset = -6.0f;

    void addBands (BandHandleArea& area)
    {
        const float frequencies[] { 100.0f, 1000.0f, 8000.0f };

        for (float f : frequencies)
            area.addHandle ({}, juce::Colour (0xffffcc99), f, 20.0f, 20000.0f, 0.0f, -18.0f, 6.0f);
    }

    void setUpDisplay (BandHandleArea& area, int width = 1000, int height = 400)
    {
        addBands (area);
        area.setBounds ({ 0, 0, width, height });
        area.setRange (fMin, fMax, bottom, top, offset);
    }

    struct Recorder  : public BandHandleArea::Listener
    {
        std::vector<int> moved, wheel;
        std::vector<float> directions;
        void handleMoved (BandHandleArea&, int index) override { moved.push_back (index); }
        void handleWheelMoved (BandHandleArea&, int index, float direction) override
        {
            wheel.push_back (index);
            directions.push_back (direction);
        }
    };
}

TEST (BandHandleArea, MapsFrequencyLogarithmicallyAndGainLinearlyAndBack)
{
    BandHandleArea area;
    setUpDisplay (area);

    for (float f : { 20.0f, 100.0f, 440.0f, 5000.0f, 20000.0f })
    {
        for (float g : { -18.0f, 0.0f, 6.0f })
        {
            // The display's coordinates, in double: x = ln (f / fmin) / ln (fmax / fmin) w and
            // y = (g + offset - top) / (bottom - top) h, the top level at y = 0.
            const double x = std::log ((double) f / fMin) / std::log ((double) fMax / fMin) * 1000.0;
            const double y = ((double) g + offset - top) / ((double) bottom - top) * 400.0;
            EXPECT_NEAR (area.xOfFrequency (f), x, 1e-3) << f;
            EXPECT_NEAR (area.yOfGain (g), y, 1e-3) << g;

            // The form that divides by ln fmin and the top level agrees.
            const double other = ((double) g + offset) / top - 1.0;
            EXPECT_NEAR (other / ((double) bottom / top - 1.0) * 400.0, y, 1e-3);

            EXPECT_NEAR (logInterpolate ((float) x, 1000.0f, fMin, fMax), f, f * 2e-6) << f;
            EXPECT_NEAR (linearInterpolate ((float) y, 400.0f, bottom, top) - offset, g, 1e-4) << g;
        }
    }

    // Outside the axis the ends; a zero width or height gives the lower end instead of NaN.
    EXPECT_EQ (logInterpolate (-5.0f, 1000.0f, fMin, fMax), fMin);
    EXPECT_EQ (logInterpolate (1005.0f, 1000.0f, fMin, fMax), fMax);
    EXPECT_EQ (logInterpolate (0.0f, 0.0f, fMin, fMax), fMin);
    EXPECT_EQ (linearInterpolate (401.0f, 400.0f, bottom, top), bottom);
    EXPECT_EQ (linearInterpolate (-1.0f, 400.0f, bottom, top), top);
    EXPECT_EQ (linearInterpolate (0.0f, 0.0f, bottom, top), bottom);

    // A handle's positions follow its values, its limits and every change of range or bounds.
    const auto& h = *area.getHandle (1);
    EXPECT_FLOAT_EQ (h.x, area.xOfFrequency (1000.0f));
    EXPECT_FLOAT_EQ (h.xOfMinFrequency, area.xOfFrequency (20.0f));
    EXPECT_FLOAT_EQ (h.xOfMaxFrequency, area.xOfFrequency (20000.0f));
    EXPECT_FLOAT_EQ (h.yOfMinGain, area.yOfGain (-18.0f));
    EXPECT_FLOAT_EQ (h.yOfMaxGain, area.yOfGain (6.0f));
    area.setBounds ({ 10, 20, 500, 200 });
    EXPECT_FLOAT_EQ (area.getHandle (1)->x, area.xOfFrequency (1000.0f));
    EXPECT_NEAR (area.getHandle (1)->x, std::log (1000.0 / fMin) / std::log ((double) fMax / fMin) * 500.0, 1e-3);
}

TEST (BandHandleArea, HitRadiusIsTwelvePixelsTimesTheScale)
{
    struct Case { float scale, distance; bool hit; };
    const Case cases[] {
        { 1.0f, 11.9f, true }, { 1.0f, 12.0f, false },
        { 1.25f, 14.9f, true }, { 1.25f, 15.0f, false },
        { 1.5f, 17.9f, true }, { 1.5f, 18.0f, false },
    };

    for (const auto& c : cases)
    {
        // A handle at (0, 0) exactly: the lowest frequency at the top level.
        BandHandleArea area;
        area.addHandle ({}, juce::Colours::white, 100.0f, 100.0f, 10000.0f, 10.0f, -10.0f, 10.0f);
        area.setBounds ({ 0, 0, 800, 300 });
        area.setRange (100.0f, 10000.0f, -10.0f, 10.0f, 0.0f);
        area.setScale (c.scale);
        ASSERT_EQ (area.getHandle (0)->x, 0.0f);
        ASSERT_EQ (area.getHandle (0)->y, 0.0f);

        const float d = c.distance;
        const float points[][2] { { d, 0.0f }, { -d, 0.0f }, { 0.0f, d }, { 0.0f, -d } };

        for (const auto& p : points)
            EXPECT_EQ (area.findHandleAt (p[0], p[1]), c.hit ? 0 : -1) << c.scale << " at " << p[0] << ", " << p[1];
    }

    // Along a 3-4-5 diagonal at scale 1.25: 15 pixels away misses, a little nearer hits.
    BandHandleArea area;
    area.addHandle ({}, juce::Colours::white, 100.0f, 100.0f, 10000.0f, 10.0f, -10.0f, 10.0f);
    area.setBounds ({ 0, 0, 800, 300 });
    area.setRange (100.0f, 10000.0f, -10.0f, 10.0f, 0.0f);
    area.setScale (1.25f);
    EXPECT_EQ (area.findHandleAt (9.0f, 12.0f), -1);
    EXPECT_EQ (area.findHandleAt (-9.0f, 11.9f), 0);
}

TEST (BandHandleArea, FindsVisibleAndHiddenHandles)
{
    BandHandleArea area;
    setUpDisplay (area);

    // Two handles at one place: the lower index wins; a hidden one is never hit.
    area.setHandleFrequency (2, 1000.0f);
    const auto& h1 = *area.getHandle (1);
    EXPECT_EQ (area.findHandleAt (h1.x + 1.0f, h1.y), 1);
    area.setHandleVisible (1, false);
    EXPECT_EQ (area.findHandleAt (h1.x + 1.0f, h1.y), 2);
    area.setHandleVisible (2, false);
    EXPECT_EQ (area.findHandleAt (area.getHandle (1)->x, area.getHandle (1)->y), -1);

    // The nearest hidden handle, however far; none while all are visible.
    EXPECT_EQ (area.findNearestHiddenHandle (5000.0f, -3000.0f), 1);
    EXPECT_EQ (area.countVisible(), 1);
    EXPECT_TRUE (area.hasHiddenHandle());
    area.setHandleVisible (1, true);
    area.setHandleVisible (2, true);
    EXPECT_EQ (area.findNearestHiddenHandle (0.0f, 0.0f), -1);
    EXPECT_FALSE (area.hasHiddenHandle());

    // The first other visible handle; -1 when the given one is the only visible one.
    EXPECT_EQ (area.findOtherVisibleHandle (0), 1);
    EXPECT_EQ (area.findOtherVisibleHandle (1), 0);
    area.setHandleVisible (0, false);
    area.setHandleVisible (1, false);
    EXPECT_EQ (area.findOtherVisibleHandle (2), -1);

    // Grabbed: selected and pressed.
    area.select (1);
    EXPECT_EQ (area.findGrabbedHandle(), -1);
    area.setHandlePressed (2, true);
    EXPECT_EQ (area.findGrabbedHandle(), -1);
    EXPECT_TRUE (area.isAnyPressed());
    area.setHandlePressed (1, true);
    EXPECT_EQ (area.findGrabbedHandle(), 1);
    area.clearPressed();
    EXPECT_FALSE (area.isAnyPressed());

    area.select (-1);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (area.getHandle (i)->selected);

    // Indices outside the handles are ignored.
    area.setHandleFrequency (3, 50.0f);
    area.setHandleGain (-1, 1.0f);
    area.setHandleVisible (7, true);
    area.updateHandlePosition (3);
    EXPECT_EQ (area.getNumHandles(), 3);
    EXPECT_EQ (area.getHandle (3), nullptr);
    EXPECT_EQ (area.getHandle (-1), nullptr);
}

TEST (BandHandleArea, MovesSelectedHandlesWithinTheirLimits)
{
    BandHandleArea area;
    setUpDisplay (area);
    Recorder recorder;
    area.addListener (&recorder);

    // Nothing selected: nothing moves, nobody is told.
    const auto before = *area.getHandle (1);
    area.moveSelectedHandles (30.0f, 10.0f);
    EXPECT_EQ (area.getHandle (1)->x, before.x);
    EXPECT_TRUE (recorder.moved.empty());

    // A drag inside the limits: the values follow the new position.
    area.select (1);
    area.moveSelectedHandles (100.0f, -40.0f);
    const auto& h = *area.getHandle (1);
    EXPECT_FLOAT_EQ (h.x, before.x + 100.0f);
    EXPECT_FLOAT_EQ (h.y, before.y - 40.0f);
    EXPECT_NEAR (h.frequency, fMin * std::pow ((double) fMax / fMin, h.x / 1000.0), 0.05);
    EXPECT_NEAR (h.gain, bottom + (top - bottom) * (400.0 - h.y) / 400.0 - offset, 1e-4);
    EXPECT_EQ (recorder.moved, (std::vector<int> { 1 }));

    // Past the maximum frequency and gain: at their positions, reporting exactly the limits.
    area.moveSelectedHandles (5000.0f, -5000.0f);
    EXPECT_EQ (h.x, h.xOfMaxFrequency);
    EXPECT_EQ (h.y, h.yOfMaxGain);
    EXPECT_EQ (h.frequency, 20000.0f);
    EXPECT_EQ (h.gain, 6.0f);
    area.moveSelectedHandles (-5000.0f, 5000.0f);
    EXPECT_EQ (h.x, h.xOfMinFrequency);
    EXPECT_EQ (h.frequency, 20.0f);
    EXPECT_EQ (h.gain, -18.0f);
}

TEST (BandHandleArea, WheelGoesToSelectedHandlesOrTheOnlyOne)
{
    BandHandleArea single;
    single.addHandle ({}, juce::Colours::white, 1000.0f, 20.0f, 20000.0f, 0.0f, -18.0f, 6.0f);
    Recorder first, second;
    single.addListener (&first);
    single.addListener (&second);
    single.notifyWheel (-1.0f);
    EXPECT_EQ (first.wheel, (std::vector<int> { 0 }));
    EXPECT_EQ (first.directions, (std::vector<float> { -1.0f }));
    EXPECT_EQ (second.wheel, (std::vector<int> { 0 }));

    BandHandleArea area;
    setUpDisplay (area);
    Recorder recorder;
    area.addListener (&recorder);
    area.notifyWheel (1.0f);
    EXPECT_TRUE (recorder.wheel.empty());
    area.select (2);
    area.notifyWheel (1.0f);
    EXPECT_EQ (recorder.wheel, (std::vector<int> { 2 }));
    EXPECT_EQ (recorder.directions, (std::vector<float> { 1.0f }));
}

TEST (BandHandleArea, ListenersHearFromTheLastAddedToTheFirst)
{
    BandHandleArea area;
    setUpDisplay (area);
    std::vector<int> order;

    struct Tagged  : public BandHandleArea::Listener
    {
        int tag = 0;
        std::vector<int>* order = nullptr;
        void handleMoved (BandHandleArea&, int index) override { order->push_back (tag * 10 + index); }
        void handleWheelMoved (BandHandleArea&, int, float) override {}
    };

    Tagged a, b;
    a.tag = 1; a.order = &order;
    b.tag = 2; b.order = &order;
    area.addListener (&a);
    area.addListener (&b);

    // Handles in index order, each told to the listeners last to first.
    const auto h0 = *area.getHandle (0), h2 = *area.getHandle (2);
    area.select (0);
    area.moveSelectedHandles (0.0f, 0.0f);
    EXPECT_EQ (order, (std::vector<int> { 20, 10 }));
    EXPECT_EQ (area.getHandle (0)->xOfMinFrequency, h0.xOfMinFrequency);

    order.clear();
    area.removeListener (&b);
    area.setHandlePressed (0, true);
    area.moveSelectedHandles (3.0f, 0.0f);
    EXPECT_EQ (order, (std::vector<int> { 10 }));
    EXPECT_EQ (area.getHandle (2)->x, h2.x);
}

TEST (BandHandleArea, DragAreaIsTheUnionOfTheLimitRectangles)
{
    BandHandleArea empty;
    EXPECT_TRUE (empty.getBounds().isEmpty());
    EXPECT_EQ (empty.getBounds().getPosition(), juce::Point<float>());

    BandHandleArea area;
    setUpDisplay (area);
    area.addHandle ({}, juce::Colours::white, 50.0f, 30.0f, 60000.0f, 0.0f, -40.0f, 1.0f);
    area.updatePositions();

    // Spanned by the outermost limits of all handles: 20 Hz ... 60 kHz, +6 ... -40.
    const auto r = area.getBounds();
    EXPECT_FLOAT_EQ (r.getX(), area.xOfFrequency (20.0f));
    EXPECT_FLOAT_EQ (r.getRight(), area.xOfFrequency (60000.0f));
    EXPECT_FLOAT_EQ (r.getY(), area.yOfGain (6.0f));
    EXPECT_FLOAT_EQ (r.getBottom(), area.yOfGain (-40.0f));
}
