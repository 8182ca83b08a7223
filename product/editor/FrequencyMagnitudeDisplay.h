#pragma once

#include "product/editor/Logo.h"
#include "product/editor/MagnitudePlot.h"
#include "product/editor/PlotLayer.h"
#include "product/editor/Ruler.h"
#include "product/editor/ScalableComponent.h"

#include <array>
#include <memory>
#include <vector>

// The analyser display: the OpenGL plot with its four layers (0 the main filter curve, 1 the
// selected band's curve, 2 and 3 the analyser "in" and "out" spectra), the frequency ruler, the
// two level rulers and the logo. It keeps one frequency and level range and hands it to every
// part in that part's form: the band curves, their handles and their ruler use the levels
// divided by 10/3 around their own offset. Clicks pass through it to the plot and the controls
// placed there.
//
// Message thread only. Every change to the layers runs under the plot's lock, because the
// plot's rendering thread reads them whenever its context comes up.
class FrequencyMagnitudeDisplay  : public ScalableComponent,
                                   public juce::ChangeBroadcaster
{
public:
    FrequencyMagnitudeDisplay();
    ~FrequencyMagnitudeDisplay() override;

    void resized() override;

    void setScale (float newScale);
    // Nothing when all four equal the stored ones.
    void setRange (float minLevel, float maxLevel, float minFrequency, float maxFrequency);
    // The top of the frequency axis at 1.2 times the Nyquist frequency.
    void setNyquist (float frequency);
    void setDimmed (bool shouldBeDimmed);
    void setAnalyserInVisible (bool visible);
    void setAnalyserOutVisible (bool visible);

    // Frequencies (Hz) of the selected band's region; nothing when both are unchanged.
    void setBandRegion (float low, float high);
    void updateDividePos();
    // Mean levels (dB) of the two spectra.
    void setSpectrumAverage (float in, float out);

    // count points on the frequency grid (Hz): layer 0 the main curve, layer 1 the band curve,
    // layer 2 the input spectrum and layer 3 the output spectrum with the main curve added (and
    // the band curve while solo is on).
    void setCurves (const double* grid, const double* mainCurve, const double* outSpectrum, int count,
                    const double* bandCurve, const double* inSpectrum, bool solo);

    void updateLayerStyles();

    // The level (dB) below which nothing of a spectrum is drawn: the spectra end at their bottom
    // margin, and a line just below it still reaches a few pixels above.
    double getSpectrumFloor() const;

    MagnitudePlot& getPlot() noexcept                   { return plot; }
    PlotLayer& getLayer (int index)                     { return *layers[(size_t) index]; }
    HorizontalRuler& getHorizontalRuler() noexcept      { return horizontalRuler; }
    VerticalRuler& getVerticalRuler() noexcept          { return verticalRuler; }
    VerticalRuler2& getVerticalRuler2() noexcept        { return verticalRuler2; }
    Logo& getLogo() noexcept                            { return logo; }

    float getMinLevel() const noexcept                  { return minLevel; }
    float getMaxLevel() const noexcept                  { return maxLevel; }
    float getMinFrequency() const noexcept              { return minFrequency; }
    float getMaxFrequency() const noexcept              { return maxFrequency; }
    bool isDimmed() const noexcept                      { return dimmed; }

    // The accent at half saturation, and that colour at 0.21 alpha.
    static const juce::Colour analyserLineColour;
    static const juce::Colour analyserFillColour;
    // The band curves' colour (also the main curve's).
    static const juce::Colour bandCurveColour;

private:
    float xOfFrequency (float frequency) const noexcept;

    std::array<std::unique_ptr<PlotLayer>, 4> layers;
    MagnitudePlot plot;
    float bandLow = 1000.0f;
    float bandHigh = 5000.0f;
    std::vector<double> combinedCurve;
    bool analyserInShown = true;
    bool analyserOutShown = false;
    float minFrequency = 4.0f;
    float maxFrequency = 22000.0f;
    float minLevel = -180.0f;
    float maxLevel = 10.0f;
    bool dimmed = false;
    HorizontalRuler horizontalRuler;
    VerticalRuler verticalRuler;
    VerticalRuler2 verticalRuler2;
    Logo logo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FrequencyMagnitudeDisplay)
};
