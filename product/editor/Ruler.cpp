/*
 * Draws the frequency and level scales around the analyser display, and a bubble that shows the
 * value under the mouse. The base class holds the level range, the frequency range and the
 * read-out state. It maps frequencies logarithmically and levels linearly onto the component's own
 * width and height. Each setter repaints only when something visible changes, and each subclass
 * paints its labels from that shared state. Every size goes through px or the scale, so the labels
 * follow the UI scale.
 */
#include "product/editor/Ruler.h"

#include "framework/lookandfeel/EmbeddedFonts.h"

#include <cmath>

// Derived colours kept as the values the looks' HSB arithmetic gives (the framework's own
// rounding has changed since).
const juce::Colour Ruler::bubbleColour (0xff3d454c);
const juce::Colour HorizontalRuler::labelColour (0xffb0b0b0);
const juce::Colour HorizontalRuler::beyondNyquistColour (0xff737373);
const juce::Colour VerticalRuler::labelColour (0xf0b0b0b0);
const juce::Colour VerticalRuler2::labelColour (0xffccab8a);

namespace
{
    // Steps of the given size from the top label level to the bottom one, rounded up to even.
    int evenCount (float span, float step) noexcept
    {
        // The cast truncates toward zero, then an odd count is raised by one: span 190 with step
        // 10 gives 19, then 20. A zero or negative span stays as it is, so the callers' label
        // loops do not run.
        int n = (int) (span / step);

        if (n > 0 && n % 2 != 0)
            ++n;

        return n;
    }
}

Ruler::Ruler()
{
    // The labels are kept as an image and drawn again only after repaint, so the setters below
    // decide when that costs anything. Clicks on the rulers and their children reach whatever lies
    // beneath.
    setBufferedToImage (true);
    setInterceptsMouseClicks (false, false);
}

juce::String Ruler::getLabelText (bool) const
{
    return {};
}

void Ruler::setRange (float newMinLevel, float newMaxLevel, float newMinFrequency, float newMaxFrequency)
{
    // Exact float comparison: a caller that sends the same range every frame causes no repaint.
    if (newMinLevel == minLevel && newMaxLevel == maxLevel && newMinFrequency == minFrequency
        && newMaxFrequency == maxFrequency)
        return;

    minLevel = newMinLevel;
    maxLevel = newMaxLevel;
    minFrequency = newMinFrequency;
    maxFrequency = newMaxFrequency;
    repaint();
}

void Ruler::setReadout (float value, bool shown)
{
    if (value == readoutValue && shown == readoutShown)
        return;

    // The earlier visibility is kept so that hiding the bubble still repaints once to erase it. A
    // value that changes while the bubble was hidden before and after is stored without a repaint.
    const bool wasShown = readoutShown;
    readoutValue = value;
    readoutShown = shown;

    if (shown || wasShown)
        repaint();
}

float Ruler::xOfFrequency (float frequency) const noexcept
{
    // minFrequency lands at x 0 and maxFrequency at the full width. With the defaults 20 and 40000
    // and a width of 1000, 632 Hz gives (ln 632 − ln 20) / (ln 40000 − ln 20) × 1000 ≈ 454. Both
    // frequencies must be positive and different, or the result is not finite.
    const float logMin = std::log (minFrequency);
    return (std::log (frequency) - logMin) / (std::log (maxFrequency) - logMin) * (float) getWidth();
}

float Ruler::yOfLevel (float level) const noexcept
{
    // maxLevel lands at y 0 and minLevel at the bottom edge. With −180..10 and a height of 380,
    // level −85 gives 380 − 95/190 × 380 = 190.
    const auto h = (float) getHeight();
    return h - (level - minLevel) / (maxLevel - minLevel) * h;
}

void Ruler::drawLabel (juce::Graphics& g, const juce::String& text, int x, int y, int w, int h,
                       juce::Justification justification, juce::Colour colour, float height)
{
    g.setFont (EmbeddedFonts::getSemiBoldFont (height));
    g.setColour (colour);
    // The final true lets the framework shorten text that is too wide for the box.
    g.drawText (text, x, y, w, h, justification, true);
}

//==============================================================================
void HorizontalRuler::setNyquist (float frequency)
{
    // The Nyquist frequency only chooses the read-out's colour, and callers may set it every
    // frame, so an unchanged value costs nothing.
    if (frequency == nyquist)
        return;

    nyquist = frequency;
    repaint();
}

juce::String HorizontalRuler::getLabelText (bool withUnit) const
{
    if (! readoutShown)
        return {};

    const juce::String unit = withUnit ? "Hz" : "";

    // Below 1 kHz the value is shown in Hz with one decimal. From 1000 up it is divided by 1000
    // and shown with two decimals: 440 gives "440.0 Hz" and 12500 gives "12.50 kHz". The space
    // before the unit stays even when withUnit is false.
    if (readoutValue < 1000.0f)
        return juce::String (readoutValue, 1) + " " + unit;

    return juce::String (readoutValue / 1000.0f, 2) + " k" + unit;
}

void HorizontalRuler::paint (juce::Graphics& g)
{
    const float s = scale;
    const int c = px (0.5f);
    const auto right = (float) (getWidth() - px (15.5f));

    // 10, 20, 50, 100, 200, 500 …
    for (float decade = 10.0f; decade <= maxFrequency; decade *= 10.0f)
    {
        // Each decade gives its 1×, 2× and 5× marks. The break ends the current decade at the
        // first mark above maxFrequency: with 40000 the last label is 20000, and 50000 is never
        // tried.
        for (const float multiple : { 1.0f, 2.0f, 5.0f })
        {
            const float f = decade * multiple;

            if (f > maxFrequency)
                break;

            // The mark's x is cut to a whole pixel and moved half a pixel left, so every label box
            // starts on the same pixel grid.
            const float x = (float) (int) xOfFrequency (f) - 0.5f;

            // Labels whose centre comes within 15 px (scaled) of the right edge are skipped so
            // they do not run past it. The negated test also skips a non-finite position.
            if (! (x < right))
                continue;

            // Labels are rounded to whole numbers: 2000 becomes "2k" and 500 stays "500".
            const auto text = f >= 1000.0f ? juce::String ((int) (f / 1000.0f + 0.5f)) + "k"
                                           : juce::String ((int) (f + 0.5f));
            drawLabel (g, text, (int) x - px (20.5f) + c, c + px (4.5f), px (40.5f), px (20.5f),
                       juce::Justification::centred, labelColour, 15.0f * s);
        }
    }

    if (! readoutShown)
        return;

    const float v = readoutValue;
    // The bubble's centre is kept at least 34 px (scaled) from the left. This keeps the 46 px wide
    // bubble inside the component for frequencies near or below minFrequency.
    const float xr = std::max (xOfFrequency (v), 34.0f * s);
    const float xc = (float) c + xr;

    g.setColour (bubbleColour);
    g.fillRoundedRectangle (xc - 23.0f * s, 4.0f * s + (float) c, 46.0f * s, 20.0f * s, 2.0f * s);

    juce::Path pointer;

    // Up towards the plot, or to the left when the value lies off the scale.
    if (v > 4.4f)
        pointer.addTriangle (xc, (float) c, xc - 5.0f * s, 5.0f * s, xc + 5.0f * s, 5.0f * s);
    else
        pointer.addTriangle (xc - 25.0f * s, (float) c + 12.0f * s, xc - 20.0f * s, (float) c + 7.0f * s,
                             xc - 20.0f * s, (float) c + 17.0f * s);

    g.fillPath (pointer);

    // The text turns grey above the frequency given to setNyquist. With nyquist still at its
    // default of 0, every positive value is grey.
    drawLabel (g, getLabelText (false), (int) xr - px (20.5f) + c, c + px (3.5f), px (40.5f), px (22.5f),
               juce::Justification::centred, v > nyquist ? beyondNyquistColour : juce::Colours::white, 15.0f * s);
}

//==============================================================================
juce::String VerticalRuler::getLabelText (bool withUnit) const
{
    if (! readoutShown)
        return {};

    // The value is rounded to tenths before it is formatted with one decimal: −12.34 gives
    // "−12.3", or "−12.3 dB" with the unit.
    return juce::String (std::round (readoutValue * 10.0f) / 10.0f, 1) + (withUnit ? " dB" : "");
}

void VerticalRuler::paint (juce::Graphics& g)
{
    const float s = scale;
    const int c = px (0.5f);
    // Top and bottom move inward to multiples of 10. With the range −130..10, top is 10 and bottom
    // is −130, so n is 14. The loop then labels 0 down to −120, and neither the top nor the bottom
    // level gets a label.
    const float top = std::floor (maxLevel / 10.0f) * 10.0f;
    const float bottom = std::ceil (minLevel / 10.0f) * 10.0f;
    const int n = evenCount (top - bottom, 10.0f);

    // The top level itself carries no label.
    for (int i = 1; i < n; ++i)
    {
        const float level = top - 10.0f * (float) i;
        const float y = yOfLevel (level);

        // A label is drawn only when its centre is at or above the panel's top edge; lower labels
        // would sit under the control panel.
        if (y <= (float) panelTop())
            drawLabel (g, juce::String (juce::roundToInt (level)), c + px (8.5f), (int) y - px (10.5f),
                       px (26.5f), px (20.5f), juce::Justification::centredRight, labelColour, 15.0f * s);
    }

    if (! readoutShown)
        return;

    const float y = yOfLevel (readoutValue);

    // The bubble is hidden as well when the level under the mouse falls in the panel area.
    if (! (y <= (float) panelTop()))
        return;

    g.setColour (Ruler::bubbleColour);
    g.fillRoundedRectangle (6.0f * s + (float) c, (float) c + y - (float) px (10.5f), 42.0f * s, 20.0f * s, 2.0f * s);

    const auto xp = (float) px (48.5f);
    juce::Path pointer;
    // The pointer sits at the bubble's right edge and points right at the level's y.
    pointer.addTriangle (xp, y - 5.0f * s, xp + 5.0f * s, y, xp, y + 5.0f * s);
    g.fillPath (pointer);

    drawLabel (g, getLabelText (false), c - px (17.5f) + px (16.0f), (int) (y - (float) px (10.5f)), px (44.5f),
               px (20.5f), juce::Justification::centredRight, juce::Colours::white, 15.0f * s);
}

//==============================================================================
void VerticalRuler2::paint (juce::Graphics& g)
{
    const int c = px (0.5f);
    // Levels are snapped inward to whole dB and labelled every 3 dB. With 10.4 and −20.2, top is
    // 10, bottom is −20 and n is 10, so the labels run from 7 down to −17.
    const float top = std::floor (maxLevel);
    const float bottom = std::ceil (minLevel);
    const int n = evenCount (top - bottom, 3.0f);

    for (int i = 1; i < n; ++i)
    {
        const float level = top - 3.0f * (float) i;
        const float y = yOfLevel (level);

        // The same panel rule applies as on the other vertical ruler. This ruler has no read-out.
        if (y <= (float) panelTop())
            drawLabel (g, juce::String (juce::roundToInt (level)), c, (int) y - px (10.5f), px (20.5f), px (20.5f),
                       juce::Justification::centredRight, labelColour, 15.0f * scale);
    }
}
