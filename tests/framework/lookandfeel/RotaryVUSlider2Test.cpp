#include "framework/lookandfeel/RotaryVUSlider2.h"

#include "framework/lookandfeel/LookAndFeelCustom.h"
#include "product/dsp/ProductParameters.h"
#include "product/dsp/WqxHalcyraAudioProcessor.h"
#include "support/PixelProbe.h"
#include "support/RecordingContext.h"
#include "support/RepaintCounter.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>

using testing_support::pointAtAngle;
using testing_support::recordDrawing;
using testing_support::RecordedFill;

namespace
{
    constexpr float degrees = 0.017453292f;
    constexpr juce::uint32 ringColour = 0xff00ff80;
    constexpr juce::uint32 markerColour = 0xaaffffff;

    // The angle of a knob position, written out: 0 at -140°, 1 at +140°.
    float angleOf (float position)   { return (position * 280.0f - 140.0f) * degrees; }

    // Paths are flattened finely enough to probe a few pixels from their edges.
    bool covers (const RecordedFill& fill, juce::Point<float> point)
    {
        return fill.path.contains (point, 0.01f);
    }

    const RecordedFill* findFill (const std::vector<RecordedFill>& fills, juce::uint32 colour)
    {
        for (const auto& f : fills)
            if (! f.isGradient() && f.getColour().getARGB() == colour)
                return &f;

        return nullptr;
    }

    // The band's Range knob of the product, bound to the real parameter, 200 pixels wide, with
    // its value box below.
    class RotaryVUSlider2Test : public testing::Test
    {
    protected:
        std::unique_ptr<RotaryVUSlider2> makeKnob (int width = 200, int height = 200, float uiScale = 1.0f)
        {
            auto knob = std::make_unique<RotaryVUSlider2>();
            knob->setLookAndFeel (&look);
            knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
            knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 60, 20);
            knob->setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
            knob->setRingColour (juce::Colour (ringColour));
            knob->attachParameter (processor.getParamController(), ProductParameter::range);
            knob->setScale (uiScale);
            knob->setBounds (0, 0, width, height);
            knob->setVisible (true);
            return knob;
        }

        std::unique_ptr<testing_support::RecordingContext> paint (RotaryVUSlider2& knob)
        {
            return recordDrawing (knob.getWidth(), knob.getHeight(), [&knob] (juce::Graphics& g) { knob.paint (g); });
        }

        WqxHalcyraAudioProcessor processor;
        LookAndFeelCustom look;
    };
}

//==============================================================================
TEST_F (RotaryVUSlider2Test, MeterRangeIsClampedAndOrderedAndDrawnBetweenItsEnds)
{
    const struct
    {
        float a, b;
        float low, high;
    } cases[] {
        { 0.8f, 0.2f, 0.2f, 0.8f },
        { 0.2f, 0.8f, 0.2f, 0.8f },
        { -1.0f, 2.0f, 0.0f, 1.0f },
        { 1.5f, 0.6f, 0.6f, 1.0f },
        { 0.4f, 0.4f, 0.4f, 0.4f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.a << ", " << c.b);
        const auto knob = makeKnob();
        knob->setMeterRange (c.a, c.b);

        EXPECT_EQ (knob->getMeterRange(), juce::Range<float> (c.low, c.high));

        // The ring fills the outer band of the knob's square (100 pixels in radius) between the
        // two ends; equal ends draw none.
        const auto recording = paint (*knob);
        const auto* ring = findFill (recording->fills, ringColour);

        if (c.low == c.high)
        {
            EXPECT_EQ (ring, nullptr);
            continue;
        }

        ASSERT_NE (ring, nullptr);
        const juce::Point<float> centre (100.0f, 100.0f);

        for (float p = 0.0f; p <= 1.0f; p += 0.05f)
        {
            const bool inside = p > c.low + 0.01f && p < c.high - 0.01f;
            const bool outside = p < c.low - 0.01f || p > c.high + 0.01f;

            if (inside || outside)
            {
                EXPECT_EQ (covers (*ring, pointAtAngle (centre, 97.0f, angleOf (p))), inside) << "at " << p;
            }
        }
    }
}

// A level that is not a number, or infinite, is refused by the knob itself: the ring stays as
// it was, nothing is rebuilt or repainted, and the marker at such a place is left out.
TEST_F (RotaryVUSlider2Test, NonFiniteLevelsLeaveTheRingAsItWas)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    const struct
    {
        float a, b;
    } cases[] { { nan, 0.5f }, { 0.3f, nan }, { nan, nan }, { inf, 0.5f }, { 0.3f, -inf }, { -inf, inf } };

    const auto knob = makeKnob();
    knob->setMeterRange (0.2f, 0.6f);
    const auto before = paint (*knob);
    const auto* ringBefore = findFill (before->fills, ringColour);
    ASSERT_NE (ringBefore, nullptr);
    auto& repaints = testing_support::RepaintCounter::install (*knob);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.a << ", " << c.b);
        repaints.reset();
        knob->setMeterRange (c.a, c.b);

        EXPECT_EQ (knob->getMeterRange(), juce::Range<float> (0.2f, 0.6f));
        EXPECT_EQ (repaints.getTotalRepaints(), 0);

        const auto after = paint (*knob);
        const auto* ring = findFill (after->fills, ringColour);
        ASSERT_NE (ring, nullptr);
        EXPECT_EQ (ring->path.getBounds(), ringBefore->path.getBounds());
    }

    // The marker at a place that is no number is not drawn; the knob is.
    for (const float position : { nan, inf })
    {
        knob->markerVisible = true;
        knob->markerPosition = position;
        const auto recording = paint (*knob);
        EXPECT_EQ (findFill (recording->fills, markerColour), nullptr);
        EXPECT_NE (findFill (recording->fills, ringColour), nullptr);
    }
}

TEST_F (RotaryVUSlider2Test, RebuildRepaintsOnlyTheSectorsThatChanged)
{
    const auto knob = makeKnob();
    knob->setMeterRange (0.2f, 0.8f);
    auto& repaints = testing_support::RepaintCounter::install (*knob);
    const juce::Point<float> centre (100.0f, 100.0f);

    // The same range again rebuilds nothing and repaints nothing.
    knob->setMeterRange (0.8f, 0.2f);
    EXPECT_EQ (repaints.getTotalRepaints(), 0);

    // The low end moves from 0.2 to 0.3: one rectangle, around that sector only.
    knob->setMeterRange (0.3f, 0.8f);
    ASSERT_EQ (repaints.getWholeRepaints(), 0);
    ASSERT_EQ (repaints.getPartialRepaints().size(), 1u);

    const auto lowSector = repaints.getPartialRepaints().front().toFloat();
    EXPECT_TRUE (lowSector.contains (pointAtAngle (centre, 97.0f, angleOf (0.22f))));
    EXPECT_TRUE (lowSector.contains (pointAtAngle (centre, 97.0f, angleOf (0.28f))));
    EXPECT_FALSE (lowSector.contains (pointAtAngle (centre, 97.0f, angleOf (0.5f))));
    EXPECT_FALSE (lowSector.contains (pointAtAngle (centre, 97.0f, angleOf (0.8f))));

    // Both ends move: one rectangle for each.
    repaints.reset();
    knob->setMeterRange (0.1f, 0.9f);
    EXPECT_EQ (repaints.getWholeRepaints(), 0);
    EXPECT_EQ (repaints.getPartialRepaints().size(), 2u);

    // A new colour repaints the whole knob, the same colour nothing.
    repaints.reset();
    knob->setRingColour (juce::Colour (ringColour));
    EXPECT_EQ (repaints.getTotalRepaints(), 0);
    knob->setRingColour (juce::Colours::yellow);
    EXPECT_EQ (repaints.getWholeRepaints(), 1);
}

// The ring is n = int(thickness × scale + 0.5) times 6 % of the radius wide; a new UI scale lays
// the knob out again, which rebuilds the ring.
TEST_F (RotaryVUSlider2Test, RingWidthFollowsThicknessAndScale)
{
    const struct
    {
        float thickness, uiScale;
        int n;
    } cases[] {
        { 0.55f, 1.0f, 1 }, { 0.55f, 1.25f, 1 }, { 0.55f, 1.5f, 1 },
        { 1.0f, 1.0f, 1 }, { 1.0f, 1.25f, 1 }, { 1.0f, 1.5f, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.thickness << " at " << c.uiScale);
        const auto knob = makeKnob();
        knob->setRingThickness (c.thickness);
        knob->setMeterRange (0.2f, 0.8f);
        knob->setScale (c.uiScale);

        const auto recording = paint (*knob);
        const auto* ring = findFill (recording->fills, ringColour);
        ASSERT_NE (ring, nullptr);

        // Inner edges: 94 pixels for n = 1, 88 for n = 2.
        const juce::Point<float> centre (100.0f, 100.0f);
        EXPECT_TRUE (covers (*ring, pointAtAngle (centre, 95.0f, 0.0f)));
        EXPECT_EQ (covers (*ring, pointAtAngle (centre, 91.0f, 0.0f)), c.n == 2);
        EXPECT_FALSE (covers (*ring, pointAtAngle (centre, 85.0f, 0.0f)));
    }
}

//==============================================================================
TEST_F (RotaryVUSlider2Test, MarkerPointsAtItsPositionOverTheKnob)
{
    const struct
    {
        float position;
        int width, height;
        float degreesExpected;
    } cases[] {
        { 0.0f, 200, 200, -140.0f },
        { 0.5f, 200, 200, 0.0f },
        { 1.0f, 200, 200, 140.0f },
        // A wide knob's square is centred horizontally.
        { 0.5f, 300, 200, 0.0f },
        { 1.0f, 300, 200, 140.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.position << " on " << c.width << "x" << c.height);
        const auto knob = makeKnob (c.width, c.height);
        knob->markerVisible = true;
        knob->markerPosition = c.position;

        const auto recording = paint (*knob);
        const auto* marker = findFill (recording->fills, markerColour);
        ASSERT_NE (marker, nullptr);

        // Inset by 9 pixels: radius 91, the marker between 86.45 and 91, 0.048 radians each side.
        const juce::Point<float> centre (static_cast<float> (c.width) * 0.5f, 100.0f);
        const float angle = c.degreesExpected * degrees;
        EXPECT_TRUE (covers (*marker, pointAtAngle (centre, 89.0f, angle)));
        EXPECT_TRUE (covers (*marker, pointAtAngle (centre, 89.0f, angle + 0.04f)));
        EXPECT_FALSE (covers (*marker, pointAtAngle (centre, 89.0f, angle + 0.06f)));
        EXPECT_FALSE (covers (*marker, pointAtAngle (centre, 89.0f, angle - 0.06f)));
        EXPECT_FALSE (covers (*marker, pointAtAngle (centre, 84.0f, angle)));
    }

    // Hidden, it is not drawn.
    const auto knob = makeKnob();
    knob->markerVisible = false;
    EXPECT_EQ (findFill (paint (*knob)->fills, markerColour), nullptr);
}

TEST_F (RotaryVUSlider2Test, MarkerWidensOnSmallKnobsAndVanishesWithoutRoom)
{
    // A 30-pixel knob: a 12-pixel square whose 0.0288-radian probe is 0.17 pixels wide, so the
    // marker reaches about 0.33 radians each side.
    {
        const auto recording = recordDrawing (30, 30, [] (juce::Graphics& g) { RotaryVUSlider2::drawValueArcWide (g, 30, 30, 0.5f, 1.0f); });
        const auto* marker = findFill (recording->fills, markerColour);
        ASSERT_NE (marker, nullptr);
        EXPECT_TRUE (covers (*marker, pointAtAngle ({ 15.0f, 15.0f }, 5.85f, 0.3f)));
        EXPECT_FALSE (covers (*marker, pointAtAngle ({ 15.0f, 15.0f }, 5.85f, 0.36f)));
    }

    // The inset is 9 × scale on each side: a knob no larger than twice that has no marker, and
    // no width found for it by dividing by zero.
    const struct
    {
        int size;
        float uiScale;
        bool drawn;
    } cases[] {
        { 17, 1.0f, false }, { 18, 1.0f, false }, { 19, 1.0f, true },
        { 22, 1.25f, false }, { 23, 1.25f, true },
        { 27, 1.5f, false }, { 28, 1.5f, true },
        { 0, 1.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.size << " px at " << c.uiScale);
        std::feclearexcept (FE_ALL_EXCEPT);

        const auto recording = recordDrawing (juce::jmax (1, c.size), juce::jmax (1, c.size), [&c] (juce::Graphics& g)
        {
            RotaryVUSlider2::drawValueArcWide (g, c.size, c.size, 0.25f, c.uiScale);
        });

        const auto* marker = findFill (recording->fills, markerColour);
        ASSERT_EQ (marker != nullptr, c.drawn);

        if (marker != nullptr)
        {
            EXPECT_TRUE (std::isfinite (marker->getBounds().getWidth()));
        }
        else
        {
            EXPECT_EQ (std::fetestexcept (FE_DIVBYZERO | FE_INVALID), 0);
        }
    }
}
