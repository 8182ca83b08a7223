#include "product/editor/FrequencyMagnitudeDisplay.h"

#include <algorithm>
#include <cmath>

// The accent 0xff99ccff at half saturation as the looks' HSB arithmetic gives it, and that at
// 0.21 alpha (rounded).
const juce::Colour FrequencyMagnitudeDisplay::analyserLineColour (0xffcce5ff);
const juce::Colour FrequencyMagnitudeDisplay::analyserFillColour (0x36cce5ff);
const juce::Colour FrequencyMagnitudeDisplay::bandCurveColour (0xffffcc99);

namespace
{
    // The band curves, their handles and their ruler show levels divided by this (10/3 in
    // single precision).
    constexpr float bandLevelDivisor = 3.3333333f;

    // Fades and margins at scale 1 (left, right, top, bottom fade, then the four margins),
    // written as size + 0.5.
    constexpr float plotMask[] = { 34.5f, 20.5f, 30.5f, 50.5f, 46.5f, 20.5f, 10.5f, 150.5f };
    constexpr float layerMasks[4][8] = {
        { 100.5f, 50.5f, 0.5f, 50.5f, 40.5f, 0.5f, 0.5f, 154.5f },
        { 100.5f, 50.5f, 0.5f, 50.5f, 26.5f, 0.5f, 0.5f, 154.5f },
        { 60.5f, 50.5f, 0.5f, 50.5f, 36.5f, 0.5f, 0.5f, 154.5f },
        { 60.5f, 50.5f, 0.5f, 50.5f, 36.5f, 0.5f, 0.5f, 154.5f },
    };
}

FrequencyMagnitudeDisplay::FrequencyMagnitudeDisplay()
{
    const juce::ScopedLock sl (plot.getPlotLock());

    for (size_t i = 0; i < layers.size(); ++i)
    {
        layers[i] = std::make_unique<PlotLayer>();
        auto& layer = *layers[i];
        const bool band = i < 2;

        if (band)
            layer.setRange (minLevel / 1.6666f, maxLevel / 1.6666f, minFrequency, maxFrequency);
        else
            layer.setRange (minLevel, maxLevel, minFrequency, maxFrequency);

        layer.setCentred (false);
        layer.setInverted (true);
        layer.setOffset (band ? -18.0f : -10.0f);
        layer.setInterpolationMode (PlotLayer::monotoneInterpolation);
        layer.setFill (! band, analyserFillColour);
        layer.setBufferedToImage (false);

        if (! band)
            layer.setVisible (false);

        plot.addLayer (&layer);
        layer.setLineThickness (1);
    }

    // The display and its plot only draw: presses, moves and double-clicks on them go to the
    // component holding the display (the editor's handles and menus), the panel controls on the
    // plot still get their own. The plot's OpenGL window takes no input, so the X server hands
    // its events to the window of the plot's peer.
    setInterceptsMouseClicks (false, true);
    plot.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (plot);

    // The plot's native OpenGL surface covers whatever its parent paints where the plot lies, so
    // the rulers and the logo lie on the plot's overlay: the framework paints them into each
    // frame. The plot and its overlay span the display, so their bounds are the same in either.
    for (auto* child : std::initializer_list<juce::Component*> { &horizontalRuler, &verticalRuler2, &verticalRuler, &logo })
        plot.getOverlay().addAndMakeVisible (child);
}

FrequencyMagnitudeDisplay::~FrequencyMagnitudeDisplay() = default;

float FrequencyMagnitudeDisplay::xOfFrequency (float frequency) const noexcept
{
    const float logMin = std::log (minFrequency);
    return (std::log (frequency) - logMin) / (std::log (maxFrequency) - logMin) * (float) getWidth();
}

void FrequencyMagnitudeDisplay::resized()
{
    const int w = getWidth();
    const int h = getHeight();

    updateDividePos();

    logo.setBounds (px (2.5f), h - px (148.5f), px (150.5f), px (148.5f));
    horizontalRuler.setBounds (px (0.5f), h - px (156.5f), w, px (26.5f));
    verticalRuler.setBounds (px (-11.5f), 0, px (52.5f), h);
    verticalRuler2.setBounds (px (28.5f), 0, px (20.5f), h);

    const int c = px (0.5f);
    plot.setLayerBounds ({ c, c, w - c, h - c });
    plot.setBounds (0, 0, w, h);
    plot.updateGridLines();

    updateLayerStyles();

    const auto scaled = [this] (const float (&sizes)[8])
    {
        std::array<int, 8> m {};

        for (size_t i = 0; i < m.size(); ++i)
            m[i] = px (sizes[i]);

        return m;
    };

    const auto pm = scaled (plotMask);
    plot.setMask (pm[0], pm[1], pm[2], pm[3], pm[4], pm[5], pm[6], pm[7]);

    for (size_t i = 0; i < layers.size(); ++i)
    {
        const auto m = scaled (layerMasks[i]);
        layers[i]->setMargins (m[0], m[1], m[2], m[3], m[4], m[5], m[6], m[7]);
    }
}

void FrequencyMagnitudeDisplay::setScale (float newScale)
{
    scale = newScale;
    repaint();

    plot.setScale (newScale);

    for (auto* part : std::initializer_list<ScalableComponent*> { &horizontalRuler, &verticalRuler, &verticalRuler2, &logo })
    {
        part->scale = newScale;
        part->repaint();
    }

    if (auto* area = plot.getHandleArea())
        area->setScale (newScale);

    resized();
}

void FrequencyMagnitudeDisplay::setRange (float newMinLevel, float newMaxLevel, float newMinFrequency,
                                          float newMaxFrequency)
{
    if (newMinLevel == minLevel && newMaxLevel == maxLevel && newMinFrequency == minFrequency
        && newMaxFrequency == maxFrequency)
        return;

    const juce::ScopedLock sl (plot.getPlotLock());

    minLevel = newMinLevel;
    maxLevel = newMaxLevel;
    minFrequency = newMinFrequency;
    maxFrequency = newMaxFrequency;

    const float k = bandLevelDivisor;

    verticalRuler2.setRange (minLevel / k + 6.0f, maxLevel / k + 6.0f, minFrequency, maxFrequency);
    verticalRuler.setRange (minLevel, maxLevel, minFrequency, maxFrequency);
    horizontalRuler.setRange (minLevel, maxLevel, minFrequency, maxFrequency);

    plot.setRange (minLevel, maxLevel, minFrequency, maxFrequency);
    plot.setHandleRange (minLevel / k, maxLevel / k, minFrequency, maxFrequency, -6.0f);

    layers[2]->setRange (minLevel, maxLevel, minFrequency, maxFrequency);
    layers[3]->setRange (minLevel, maxLevel, minFrequency, maxFrequency);

    for (size_t i = 0; i < 2; ++i)
    {
        layers[i]->setRange (minLevel / k, maxLevel / k, minFrequency, maxFrequency);
        layers[i]->setOffset (-9.0f);
    }
}

void FrequencyMagnitudeDisplay::setNyquist (float frequency)
{
    // In double, so 22050 Hz gives exactly 26460 Hz.
    setRange (minLevel, maxLevel, minFrequency, (float) (1.2 * (double) frequency));
    horizontalRuler.setNyquist (frequency);
}

void FrequencyMagnitudeDisplay::setDimmed (bool shouldBeDimmed)
{
    if (shouldBeDimmed == dimmed)
        return;

    dimmed = shouldBeDimmed;

    for (auto* ruler : std::initializer_list<juce::Component*> { &horizontalRuler, &verticalRuler, &verticalRuler2 })
        ruler->setAlpha (dimmed ? 0.3f : 1.0f);

    updateLayerStyles();
}

void FrequencyMagnitudeDisplay::setAnalyserInVisible (bool visible)
{
    analyserInShown = visible;
    layers[2]->setVisible (visible);
    updateLayerStyles();
}

void FrequencyMagnitudeDisplay::setAnalyserOutVisible (bool visible)
{
    analyserOutShown = visible;
    layers[3]->setVisible (visible);
    updateLayerStyles();
}

void FrequencyMagnitudeDisplay::setBandRegion (float low, float high)
{
    if (low == bandLow && high == bandHigh)
        return;

    bandLow = low;
    bandHigh = high;
    updateDividePos();
}

void FrequencyMagnitudeDisplay::updateDividePos()
{
    plot.setDividePositions (xOfFrequency (bandLow), xOfFrequency (bandHigh));
}

void FrequencyMagnitudeDisplay::setSpectrumAverage (float in, float out)
{
    const float min = plot.getMinLevel();
    const float max = plot.getMaxLevel();
    const auto plotHeight = (float) plot.getHeight();
    const auto height = (float) getHeight();
    const auto y = [&] (float level) { return plotHeight - (level - min) / (max - min) * height; };

    plot.setSpectrumAverages (y (in), y (out));
}

void FrequencyMagnitudeDisplay::setCurves (const double* grid, const double* mainCurve, const double* outSpectrum,
                                           int count, const double* bandCurve, const double* inSpectrum, bool solo)
{
    const juce::ScopedLock sl (plot.getPlotLock());

    layers[0]->setData (grid, mainCurve, count);
    layers[1]->setData (grid, bandCurve, count);
    layers[2]->setData (grid, inSpectrum, count);
    layers[2]->setVisible (analyserInShown);

    combinedCurve.resize ((size_t) std::max (0, count));

    for (size_t i = 0; i < combinedCurve.size(); ++i)
        combinedCurve[i] = mainCurve[i] + outSpectrum[i] + (solo ? bandCurve[i] : 0.0);

    layers[3]->setData (grid, combinedCurve.data(), count);
}

double FrequencyMagnitudeDisplay::getSpectrumFloor() const
{
    // The line program ends the spectra at layer 1's bottom margin.
    const auto& spectrum = *layers[2];
    const float bottom = (float) (getHeight() - layers[1]->getMargins()[7] + px (6.5f));
    return spectrum.valueFromY (bottom);
}

void FrequencyMagnitudeDisplay::updateLayerStyles()
{
    const juce::ScopedLock sl (plot.getPlotLock());

    layers[0]->setOutline (1.25f * scale, bandCurveColour);
    layers[1]->setOutline (0.5f * scale, bandCurveColour);
    layers[2]->setOutline (0.9f * scale, analyserLineColour);
    layers[3]->setOutline (0.9f * scale, analyserLineColour);

    layers[3]->setFill (true, analyserFillColour);
    layers[2]->setFill (true, analyserFillColour);

    for (auto& layer : layers)
        layer->setDimmed (dimmed);

    layers[2]->setLineThickness (analyserInShown ? 1 : 0);
    layers[3]->setLineThickness (analyserOutShown ? 1 : 0);
}
