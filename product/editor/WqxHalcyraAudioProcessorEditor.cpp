/*
 * Builds the editor of a three-band processor: the band controls lie on the analyser display's
 * overlay and the global controls on the toolbar, and the knobs are rebound to whichever band is
 * selected. A timer thread calls frameTick about 100 times a second. Each tick reads the display
 * settings and the processor's replies, and copies parameter changes flagged for the editor onto
 * the controls and handles. It then turns the received spectra and band curves into levels and
 * responses on a frequency grid, decides whether a frame is worth handing to the display, and
 * requests the next data. Between ticks the editor keeps the levels last shown, the pending flags
 * and the dragged handle. After calls that reach the host, the tick checks that the editor still
 * exists, because the host may close it there.
 */
#include "product/editor/WqxHalcyraAudioProcessorEditor.h"

#include "framework/processor/Decibels.h"
#include "framework/processor/ScopedFlushToZero.h"
#include "product/dsp/ProductParameters.h"
#include "product/dsp/SaturationCurve.h"
#include "product/dsp/WqxHalcyraAudioProcessor.h"

#include <algorithm>
#include <cmath>

namespace
{
    namespace P = ProductParameter;

    // Parameter kinds of the band-bound controls (band-1 indices).
    constexpr int attachedKinds[] { P::freq, P::range, P::bw, P::shelfQ, P::timing, P::filterEnergyFactorNew };

    // Caption of freqKnob for bands 0, 1 and 2, indexed by the selected band.
    constexpr const char* freqCaptions[] { "Freq I", "Freq II", "Freq III" };

    // Framework colour ids, as numbers so the tables read as written.
    constexpr int labelTextColourId = 0x1000281;
    constexpr int textBoxBackgroundColourId = 0x1001500;
    constexpr int comboBackgroundColourId = 0x1000b00;
    constexpr int rotaryFillColourId = 0x1001311;
    constexpr int rotaryOutlineColourId = 0x1001312;

    // Background of the combo and the bar sliders' text boxes, and the text colour of the panel
    // labels.
    constexpr juce::uint32 controlBackground = 0x99404040;
    constexpr juce::uint32 labelText = 0xccffffff;

    // The tick rate, whatever setRefreshRate is asked for. It sets the timer thread's period (10
    // ms) and the curve processors' ballistics.
    constexpr int framesPerSecondAlways = 100;
    constexpr double fallTimeSeconds = 0.65;
    // The analyser grid starts at 4 Hz with spacing 5, and its top never exceeds 198000. These
    // match the range the constructor gives the display.
    constexpr double gridMinimumFrequency = 4.0;
    constexpr double gridHarmonicSpacing = 5.0;
    constexpr double gridTopLimit = 198000.0;
    // Level used for grid points that have no spectrum or response yet.
    constexpr double floorLevel = -200.0;

    // The slot's value as numbers; empty when it is not an array.
    void readDoubleArray (const juce::var& value, std::vector<double>& out)
    {
        // Clearing first means a value that is not an array leaves the frame empty, and callers do
        // not count an empty frame as new data.
        out.clear();

        if (const auto* array = value.getArray())
            for (const auto& v : *array)
                out.push_back (static_cast<double> (v));
    }

    // V := -200 per grid point when its size no longer matches.
    void clearToGrid (std::vector<double>& v, size_t size)
    {
        if (v.size() != size)
            v.assign (size, floorLevel);
    }

    // Averages in the power domain: each level, plus an optional per-point offset, becomes
    // 10^(L/10), then the mean is converted back to dB. For −10 and −20 the powers are 0.1 and
    // 0.01, the mean is 0.055, and the result is about −12.6 dB rather than −15. An offset vector
    // shorter than levels adds 0 past its end, and empty levels give −200.
    double meanPowerDb (const std::vector<double>& levels, const std::vector<double>* added)
    {
        if (levels.empty())
            return floorLevel;

        double sum = 0.0;

        for (size_t i = 0; i < levels.size(); ++i)
        {
            const double level = levels[i] + (added != nullptr && i < added->size() ? (*added)[i] : 0.0);
            sum += std::pow (10.0, level / 10.0);
        }

        return 10.0 * std::log10 (sum / (double) levels.size());
    }

    // The older framework's HSB products, capped at 1.
    juce::Colour multipliedBrightness (juce::Colour c, float factor)
    {
        return c.withBrightness (juce::jmin (1.0f, c.getBrightness() * factor));
    }

    juce::Colour multipliedSaturation (juce::Colour c, float factor)
    {
        return c.withSaturation (juce::jmin (1.0f, c.getSaturation() * factor));
    }

    juce::Colour multipliedAlpha (juce::Colour c, float factor)
    {
        // The product is rounded and capped at 255, because alpha is stored as a byte.
        return c.withAlpha ((juce::uint8) juce::jmin (255, juce::roundToInt (c.getAlpha() * factor)));
    }
}

//==============================================================================
WqxHalcyraAudioProcessorEditor::ResizeHandle::ResizeHandle() : juce::Button ({})
{
    // The handle only draws. Clicks pass through to whatever lies beneath it.
    setInterceptsMouseClicks (false, false);
}

void WqxHalcyraAudioProcessorEditor::ResizeHandle::paintButton (juce::Graphics& g, bool, bool)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    juce::Path triangle;
    // A translucent triangle over the lower-right half of the handle's bounds.
    triangle.addTriangle (0.0f, h, w, h, w, 0.0f);
    g.setColour (juce::Colour (0x2bffffff));
    g.fillPath (triangle);
}

//==============================================================================
WqxHalcyraAudioProcessorEditor::WqxHalcyraAudioProcessorEditor (WqxHalcyraAudioProcessor& p)
    : QuorvaneEditor (p),
      productProcessor (p)
{
    auto& plot = display.getPlot();
    // The band panel's controls lie on the display, painted into its frames.
    auto& panel = plot.getOverlay();

    panel.addAndMakeVisible (resizeHandle);

    // One handle per band, in band order, so handle index i stands for band i throughout the
    // editor.
    const int bandParams[3][2] { { P::freq, P::range }, { P::freq2, P::range2 }, { P::freq3, P::range3 } };

    for (const auto& band : bandParams)
    {
        const auto& f = parameter (band[0]);
        const auto& r = parameter (band[1]);
        // Each handle starts at its band's current frequency and range, bounded by those
        // parameters' full minimum and maximum.
        handleArea.addHandle ({}, juce::Colour (bandColour), (float) f.getValue(), (float) f.getMinimum(),
                              (float) f.getMaximum(), (float) r.getValue(), (float) r.getMinimum(),
                              (float) r.getMaximum());
    }

    handleArea.addListener (this);
    plot.setHandleArea (&handleArea);

    addToggle (evenButton, "x\xc2\xb2", bandColour, panel, customLook, true);
    addToggle (oddButton, "x\xc2\xb3", bandColour, panel, customLook, true);

    addLabel (energyLabel, "Energy");
    addBarSlider (energySlider, P::filterEnergyFactorNew);
    addKnob (freqKnob, "Freq", P::freq);
    addKnob (rangeKnob, "Range", P::range);
    addKnob (bwKnob, "ERB", P::bw);
    addKnob (shelfQKnob, "Q", P::shelfQ);
    addKnob (speedKnob, "Speed", P::timing);

    rangeKnob.markerVisible = true;
    // The range knob marks the parameter's default as a normalised position.
    rangeKnob.markerPosition = paramController->getRangeDefaultNormalised (P::range);
    rangeKnob.repaint();

    addLabel (outGainLabel, "Out Gain");
    addBarSlider (gainSlider, P::outputGain);
    addLabel (weightingLabel, "Weighting");
    addBarSlider (weightingSlider, P::targetSlopeNew);

    {
        const auto& shape = parameter (P::shape);

        // One item per integer shape value, with id value + 1, because id 0 means no selection.
        // With a minimum of 0, id 1 is value 0; writeChoice subtracts the 1 again.
        for (int v = shape.getMinimumInt(); v <= shape.getMaximumInt(); ++v)
            shapeCombo.addItem (shape.getText (v), v + 1);

        // Set silently: updateShapeCombo later shows the selected band's real shape.
        shapeCombo.setSelectedId (1, juce::dontSendNotification);
        shapeCombo.setLookAndFeel (&customLook);
        shapeCombo.addListener (this);
        shapeCombo.setColour (comboBackgroundColourId, juce::Colour (controlBackground));
        panel.addAndMakeVisible (shapeCombo);
    }

    addToggle (analyserInButton, "In", globalColour, *this, customLook, true);
    addToggle (analyserOutButton, "Out", globalColour, *this, customLook, true);
    addToggle (bandOnButton, "", bandColour, panel, productLook, true);
    bandOnButton.setButtonText (juce::String::charToString (0xf192));
    addToggle (bypassButton, "Bypass", globalColour, panel, customLook, true);
    addToggle (widebandButton, "Wb", bandColour, panel, customLook, true);
    addToggle (soloButton, "Solo", globalColour, panel, customLook, true);
    addToggle (deltaButton, "Delta", globalColour, panel, customLook, true);
    // The only button here that does not toggle on click.
    addToggle (trimButton, "T", globalColour, panel, customLook, false);

    // The display's range matches the grid's lower limit and top limit.
    display.setRange (-130.0f, 10.0f, 4.0f, 198000.0f);

    // These combos sit on the toolbar, on the editor itself; each sidechain item gets " SC"
    // appended.
    addChoiceCombo (precisionCombo, P::precision, "");
    addChoiceCombo (channelModeCombo, P::stereoMode, "");
    addChoiceCombo (sidechainCombo, P::sidechain, " SC");

    fullScreenButton.setLookAndFeel (&toolbarSymbolLook);
    fullScreenButton.setWantsKeyboardFocus (false);
    fullScreenButton.setClickingTogglesState (true);
    fullScreenButton.setBufferedToImage (false);
    fullScreenButton.setRepaintsOnMouseActivity (true);
    fullScreenButton.addListener (this);
    fullScreenButton.setButtonText (juce::String::charToString (0xf108));
    fullScreenButton.setComponentID ("fullScreenButton");
    addAndMakeVisible (fullScreenButton);

    addAndMakeVisible (display);

    const std::pair<juce::Component*, const char*> ids[] {
        { &evenButton, "evenButton" }, { &oddButton, "oddButton" }, { &energyLabel, "energyLabel" },
        { &energySlider, "energySlider" }, { &rangeKnob, "rangeKnob" }, { &freqKnob, "freqKnob" }, { &bwKnob, "bwKnob" },
        { &shelfQKnob, "shelfQKnob" }, { &speedKnob, "speedKnob" }, { &gainSlider, "gainSlider" },
        { &outGainLabel, "outGainLabel" }, { &shapeCombo, "shapeCombo" }, { &precisionCombo, "precisionCombo" },
        { &channelModeCombo, "channelModeCombo" }, { &sidechainCombo, "sidechainCombo" }, { &bandOnButton, "bandOnButton" },
        { &bypassButton, "bypassButton" }, { &soloButton, "soloButton" }, { &deltaButton, "deltaButton" },
        { &widebandButton, "widebandButton" }, { &trimButton, "trimButton" }, { &analyserInButton, "analyserInButton" },
        { &analyserOutButton, "analyserOutButton" }, { &weightingLabel, "weightingLabel" },
        { &weightingSlider, "weightingSlider" }, { &resizeHandle, "resizeHandle" }, { &display, "display" }
    };

    for (const auto& [component, id] : ids)
        component->setComponentID (id);

    // The initial animation and contrast settings. readDisplaySettings reads them again on every
    // tick.
    plot.setFastAnimations (readSetting ("animations", "fast"), false);
    plot.setHighContrast (readSetting ("highcontrast", "active"), true);

    // The product editor sizes itself.
    baseWidth = 0;
    baseHeight = 0;

    // Runs after every control exists, because setScale ends in resized, which places them all.
    setScale (scale);

    // The processor answers by sending the band curves with the next request.
    productProcessor.sendControl (juce::var());

    // Starts the tick thread only now, so no tick finds a half-built editor.
    setRefreshRate (framesPerSecondAlways);
}

WqxHalcyraAudioProcessorEditor::~WqxHalcyraAudioProcessorEditor()
{
    // Full screen ends before anything else is torn down.
    exitFullscreen();

    // Frames stop before any member goes; the base would stop them only after.
    stopFrameThread();

    // Closed during a drag: the host hears the end of the gesture it was told of.
    endHandleGesture();

    // The plot and handleArea are cut loose from this editor before the members are destroyed.
    handleArea.removeListener (this);
    display.getPlot().setHandleArea (nullptr);

    // Every child on the editor and on the overlay drops its look, so no component still points at
    // a look while the looks are destroyed.
    for (auto* c : getChildren())
        c->setLookAndFeel (nullptr);

    for (auto* c : display.getPlot().getOverlay().getChildren())
        c->setLookAndFeel (nullptr);
}

//==============================================================================
Parameter& WqxHalcyraAudioProcessorEditor::parameter (int index) const noexcept
{
    return paramController->getManager().getParameterOrInvalid (index);
}

int WqxHalcyraAudioProcessorEditor::bandParameter (int kind, int band) const noexcept
{
    // The band is clamped, so −1 reads band 0's index and 5 reads band 2's. kind must be a valid
    // row of bandParameterIndex.
    return bandParameterIndex[kind][juce::jlimit (0, 2, band)];
}

float WqxHalcyraAudioProcessorEditor::normalisedOf (int index) const noexcept
{
    return parameter (index).getNormalisedValue();
}

// parent puts the button on the overlay or the toolbar. With toggles false the button stays
// momentary.
void WqxHalcyraAudioProcessorEditor::addToggle (juce::TextButton& button, const char* text, juce::uint32 colour,
                                                juce::Component& parent, juce::LookAndFeel& look, bool toggles)
{
    button.setLookAndFeel (&look);
    button.setWantsKeyboardFocus (false);
    button.setClickingTogglesState (toggles);
    button.addListener (this);
    button.setButtonText (juce::String::fromUTF8 (text));
    styleToggleButton (button, juce::Colour (colour));
    parent.addAndMakeVisible (button);
}

void WqxHalcyraAudioProcessorEditor::addLabel (juce::Label& label, const char* text)
{
    label.setLookAndFeel (&customLook);
    label.setText (text, juce::dontSendNotification);
    label.setJustificationType (juce::Justification::centredTop);
    // Labels change only with their text, so they are kept as images.
    label.setBufferedToImage (true);
    label.setColour (labelTextColourId, juce::Colour (labelText));
    display.getPlot().getOverlay().addAndMakeVisible (label);
}

void WqxHalcyraAudioProcessorEditor::addBarSlider (BetterSlider& slider, int parameterIndex)
{
    slider.setLookAndFeel (&customLook);
    slider.setSliderStyle (juce::Slider::LinearBarVertical);
    slider.setColour (labelTextColourId, juce::Colours::white);
    slider.setColour (textBoxBackgroundColourId, juce::Colour (controlBackground));
    slider.addListener (this);
    slider.attachParameter (*paramController, parameterIndex);
    display.getPlot().getOverlay().addAndMakeVisible (slider);
    // sliders gathers every bar slider and knob that is attached to a parameter.
    sliders.push_back (&slider);
}

void WqxHalcyraAudioProcessorEditor::addKnob (RotaryVUSlider2& knob, const char* name, int parameterIndex)
{
    knob.setLookAndFeel (&customLook);
    knob.setName (name);
    knob.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setKnobColour (knob, juce::Colour (bandColour));
    knob.setRingThickness (0.55f);
    knob.addListener (this);
    knob.attachParameter (*paramController, parameterIndex);
    display.getPlot().getOverlay().addAndMakeVisible (knob);
    sliders.push_back (&knob);
}

void WqxHalcyraAudioProcessorEditor::addChoiceCombo (ComboSlider& combo, int parameterIndex, const char* suffix)
{
    combo.setLookAndFeel (&toolbarLook);
    combo.setWantsKeyboardFocus (false);
    combo.setMouseClickGrabsKeyboardFocus (false);
    combo.setJustificationType (juce::Justification::centred);

    const auto& p = parameter (parameterIndex);

    // Uses the same id scheme as the shape combo: id = value + 1.
    for (int v = p.getMinimumInt(); v <= p.getMaximumInt(); ++v)
        combo.addItem (p.getText (v) + suffix, v + 1);

    combo.setSelectedId (1, juce::dontSendNotification);
    combo.addListener (this);
    addAndMakeVisible (combo);
}

void WqxHalcyraAudioProcessorEditor::styleToggleButton (juce::Button& button, juce::Colour colour)
{
    // Off: a fixed colour at 51% of its brightness, with the given colour's text fully
    // desaturated, at 60% brightness and 90% alpha. On: the given colour with white text.
    button.setColour (juce::TextButton::buttonColourId, multipliedBrightness (juce::Colour (0xff80848a), 0.51f));
    button.setColour (juce::TextButton::buttonOnColourId, colour);
    button.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    button.setColour (juce::TextButton::textColourOffId,
                      multipliedAlpha (multipliedBrightness (multipliedSaturation (colour, 0.0f), 0.6f), 0.9f));
}

void WqxHalcyraAudioProcessorEditor::setKnobColour (RotaryVUSlider& knob, juce::Colour colour)
{
    knob.setColour (rotaryFillColourId, juce::Colours::white);
    knob.setColour (rotaryOutlineColourId, colour.withAlpha ((juce::uint8) 0xbf));
    knob.setColour (textBoxBackgroundColourId, juce::Colour (0x00000000));
    knob.setRingColour (colour.withAlpha ((juce::uint8) 0x7f));
}

void WqxHalcyraAudioProcessorEditor::setAlphaByState (juce::Component& component, bool condition)
{
    // The component repaints only when its stored alpha changes.
    component.setAlpha (condition && component.isEnabled() ? 1.0f : 0.3f);
}

//==============================================================================
void WqxHalcyraAudioProcessorEditor::paint (juce::Graphics& g)
{
    // Fills the whole editor black beneath its children.
    g.fillAll (juce::Colours::black);
}

void WqxHalcyraAudioProcessorEditor::resized()
{
    // Set before the base lays out, so the base's layout uses this width.
    presetBox.fixedWidth = scaled (180);
    QuorvaneEditor::resized();

    const int w = getWidth();
    const int h = getHeight();

    // The display fills everything below the toolbar. jmax keeps its height at 0 when the editor
    // is shorter than the toolbar.
    display.setBounds (0, toolbarHeight, w, juce::jmax (0, h - toolbarHeight));
    // handleArea covers the display exactly, and updatePositions recomputes the handles' pixels
    // for the new size.
    handleArea.setBounds (display.getBounds());
    handleArea.updatePositions();

    // Placed left of helpButton, which the base's resized has just positioned.
    fullScreenButton.setBounds (helpButton.getX() - scaled (25), scaled (3), scaled (24), scaled (22));

    // Must come before the weighting and energy bounds, because x3 reads oddButton's right edge.
    layoutBandPanel();

    // oddButton keeps its last narrow bounds while the wideband layout hides it.
    const int top = h - scaled (146);
    const int x3 = oddButton.getRight() + scaled (11) + scaled (5);
    weightingLabel.setBounds (x3, top + scaled (2), scaled (71), scaled (20));
    weightingSlider.setBounds (weightingLabel.getX() + scaled (2), weightingLabel.getBottom(), scaled (66), scaled (24));
    energyLabel.setBounds (x3, top + scaled (57), scaled (66), scaled (20));
    energySlider.setBounds (energyLabel.getX(), energyLabel.getBottom(), scaled (66), scaled (24));

    const int c = scaled (30);
    const int e = scaled (10);
    // The resize areas are a 30 px corner and 10 px strips along the right and bottom edges, all
    // scaled.
    resizeCorner = { w - c, h - c, c, c };
    resizeRightStrip = { w - e, 0, e, h };
    resizeBottomStrip = { 0, h - e, w, e };

    const int r = scaled (16);
    resizeHandle.scale = scale;
    resizeHandle.setBounds (w - r, display.getHeight() - r, r, r);
}

void WqxHalcyraAudioProcessorEditor::layoutBandPanel()
{
    const int w = getWidth();
    // The panel's first row starts 146 px (scaled) above the editor's bottom.
    const int top = getHeight() - scaled (146);
    const int gap = scaled (11);
    const int row = scaled (24);
    // Each size is twice a scaled half-size, so knob sizes are always even.
    const int big = 2 * scaled (55);
    const int small = 2 * scaled (39);

    // At scale 1 and a width of 1000: (1000 − 3 × 121 − 84 − 10) / 3 = 181, so the ERB knob sits
    // at x 181. Narrower editors keep it at 158.
    const int a = (w - 3 * (gap + big) - scaled (84) - scaled (10)) / 3;

    bwKnob.setBounds (juce::jmax (scaled (158), a), top, small, small);
    // The Q knob shares the ERB knob's place; updateShapeCombo shows only one of them.
    shelfQKnob.setBounds (bwKnob.getBounds());
    shapeCombo.setBounds (bwKnob.getX(), bwKnob.getBottom(), scaled (79), row);
    freqKnob.setBounds (bwKnob.getRight() + gap, top, big, big);
    rangeKnob.setBounds (freqKnob.getRight() + scaled (15), top, big, big);
    speedKnob.setBounds (rangeKnob.getRight() + gap, top, small, small);
    bandOnButton.setBounds (rangeKnob.getX() - scaled (18), freqKnob.getY() + scaled (4), scaled (21), scaled (22));

    const bool wideband = widebandButton.getToggleState();

    // Wideband gets a wider button with the long text, and the even and odd buttons are hidden in
    // place.
    if (wideband)
    {
        widebandButton.setButtonText ("Wideband");
        widebandButton.setBounds (speedKnob.getX() + scaled (2), freqKnob.getBottom() - scaled (8) - row, scaled (75), row);
    }
    else
    {
        widebandButton.setButtonText ("Wb");
        widebandButton.setBounds (speedKnob.getX() + scaled (2), freqKnob.getBottom() - row - scaled (8), scaled (26), row);
        evenButton.setBounds (widebandButton.getRight() + scaled (6), speedKnob.getBottom(), scaled (20), row);
        oddButton.setBounds (evenButton.getRight() + scaled (3), evenButton.getY(), scaled (20), row);
    }

    evenButton.setVisible (! wideband);
    oddButton.setVisible (! wideband);

    bypassButton.setBounds (w - scaled (94), top + scaled (4), scaled (75), row);
    soloButton.setBounds (bypassButton.getX(), bypassButton.getBottom() + scaled (1), scaled (34), row);
    deltaButton.setBounds (soloButton.getRight() + scaled (3), bypassButton.getBottom() + scaled (1), scaled (38), row);
    outGainLabel.setBounds (w - scaled (94), deltaButton.getBottom() + scaled (4), scaled (75), scaled (20));
    gainSlider.setBounds (w - scaled (94), outGainLabel.getBottom(), scaled (58), row);
    trimButton.setBounds (gainSlider.getRight() + scaled (2), gainSlider.getY() + scaled (1), scaled (16), row);

    precisionCombo.setBounds (fullScreenButton.getX() - scaled (60), scaled (3), scaled (55), scaled (22));
    channelModeCombo.setBounds (precisionCombo.getX() - scaled (61), scaled (3), scaled (60), scaled (22));
    sidechainCombo.setBounds (channelModeCombo.getX() - scaled (46), scaled (3), scaled (45), scaled (22));
    analyserInButton.setBounds (sidechainCombo.getX() - scaled (74), scaled (4), scaled (32), scaled (23));
    analyserOutButton.setBounds (analyserInButton.getRight() + scaled (3), analyserInButton.getY(), scaled (32), scaled (23));

    const int boxWidth = scaled (64);
    // At scale 1.25: 11.5 × 1.25 + 0.5 = 14.875, truncated to 14, doubled to 28. The height is
    // always even.
    const int boxHeight = 2 * (int) (11.5f * scale + 0.5f);

    for (auto* knob : { &rangeKnob, &freqKnob, &bwKnob, &shelfQKnob, &speedKnob })
        knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, boxWidth, boxHeight);

    gainSlider.setTextBoxStyle (juce::Slider::TextBoxAbove, false, boxWidth, boxHeight);
}

//==============================================================================
void WqxHalcyraAudioProcessorEditor::applyScale()
{
    // The base applies its part first; then the looks, the display and the handles take the new
    // scale, and the display rebuilds its styles and layout.
    QuorvaneEditor::applyScale();

    customLook.scale = scale;
    productLook.scale = scale;
    display.setScale (scale);
    handleArea.setScale (scale);
    display.updateLayerStyles();
    display.resized();
}

void WqxHalcyraAudioProcessorEditor::setScale (float newScale)
{
    // Only exactly 1.25 or 1.5 are accepted; any other value gives scale 1. The toolbar's pixel
    // height goes with each scale.
    if (newScale == 1.25f)
    {
        scale = 1.25f;
        toolbarHeight = 36;
    }
    else if (newScale == 1.5f)
    {
        scale = 1.5f;
        toolbarHeight = 43;
    }
    else
    {
        scale = 1.0f;
        toolbarHeight = 29;
    }

    applyScale();

    // A size the user chose is kept with the scale it was chosen at and carried over to another
    // scale, so a scale change gives the size and layout that opening at that scale gives.
    const juce::Component::SafePointer<WqxHalcyraAudioProcessorEditor> alive (this);
    const auto size = getStoredEditorSize();
    setEditorSize (size.x, size.y, false);

    // Resizing calls into the host, which may close the editor there.
    if (alive == nullptr)
        return;

    // Lays out again, because the size above may equal the current one and so resize nothing.
    resized();

    // Stored with two decimals, for example "1.25".
    paramController->setConfigValue ("ui_scale", "scale", juce::String::formatted ("%.*f", 2, (double) scale));
    scaleOverlays();
}

void WqxHalcyraAudioProcessorEditor::setRefreshRate (int)
{
    framesPerSecond = framesPerSecondAlways;

    // Any running tick thread is asked to stop and waited for (up to 5 seconds) before it restarts
    // with a 10 ms period. The old run ends before the new one starts.
    timerThread.signalThreadShouldExit();
    timerThread.waitForThreadToExit (5000);
    timerThread.editor = this;
    timerThread.periodMs = 1000 / framesPerSecondAlways;
    timerThread.startThread();
}

//==============================================================================
void WqxHalcyraAudioProcessorEditor::selectBand (int band)
{
    // An out-of-range band leaves the bindings alone, but the shape combo, the layout and the
    // handle selection still run.
    if (band >= 0 && band <= 2)
    {
        selectedBand = band;

        // The six band-bound controls are rebound to the new band's parameters. Their values are
        // set without notification, so showing them writes no parameter.
        const std::pair<BetterSlider*, int> bindings[] {
            { &freqKnob, P::freq }, { &rangeKnob, P::range }, { &bwKnob, P::bw },
            { &shelfQKnob, P::shelfQ }, { &speedKnob, P::timing }, { &energySlider, P::filterEnergyFactorNew }
        };

        for (const auto& [slider, kind] : bindings)
        {
            slider->attachParameter (*paramController, bandParameter (kind, band));
            slider->setSnappedValue (normalisedOf (bandParameter (kind, band)), juce::dontSendNotification);
        }

        evenButton.setToggleState (parameter (bandParameter (P::even, band)).getBoolValue(), juce::dontSendNotification);
        oddButton.setToggleState (parameter (bandParameter (P::odd, band)).getBoolValue(), juce::dontSendNotification);
        widebandButton.setToggleState (parameter (bandParameter (P::modulationParam, band)).getBoolValue(),
                                       juce::dontSendNotification);
        // The power button is on while the band is not bypassed.
        bandOnButton.setToggleState (! parameter (bandParameter (P::bandBypass, band)).getBoolValue(),
                                     juce::dontSendNotification);

        freqKnob.setName (freqCaptions[band]);
        freqKnob.repaint();
    }

    // The layout follows the band's wideband state, which was just loaded into widebandButton.
    updateShapeCombo();
    layoutBandPanel();

    handleArea.select (band);
    repaintPlot();
}

void WqxHalcyraAudioProcessorEditor::updateShapeCombo()
{
    if (selectedBand < 0 || selectedBand > 2)
        return;

    const int v = parameter (bandParameter (P::shape, selectedBand)).getIntValue();
    shapeCombo.setSelectedId (v + 1, juce::dontSendNotification);

    // Shapes 0 and 3 (bell and flat top, in the handle table below) are set by bandwidth and show
    // the ERB knob. The shelves show Q instead.
    const bool bandwidth = v == 0 || v == 3;
    bwKnob.setVisible (bandwidth);
    shelfQKnob.setVisible (! bandwidth);
}

void WqxHalcyraAudioProcessorEditor::repaintPlot()
{
    // Only asks for a frame; the plot draws it later.
    display.getPlot().requestFrame();
}

void WqxHalcyraAudioProcessorEditor::refreshHandleActivity()
{
    const bool bypassed = parameter (P::bypass).getBoolValue();

    // A handle is active only while neither its band nor the whole processor is bypassed.
    for (int i = 0; i < 3; ++i)
        handleArea.setHandleActive (i, ! (parameter (bandParameter (P::bandBypass, i)).getBoolValue() || bypassed));
}

//==============================================================================
// A combo writes its parameter as one edit.

void WqxHalcyraAudioProcessorEditor::writeChoice (ComboSlider& combo, int parameterIndex)
{
    // Id 0 (nothing selected) writes nothing; otherwise id − 1 is the integer value, converted to
    // normalised.
    const int id = combo.getSelectedId();

    if (id > 0)
        writeParameter (parameterIndex, parameter (parameterIndex).valueToNormalised (id - 1));
}

//==============================================================================
void WqxHalcyraAudioProcessorEditor::frameTick()
{
    const ScopedFlushToZero noDenormals;
    // Becomes null if the editor is deleted during a host call, so the tick can return without
    // touching its members.
    const juce::Component::SafePointer<WqxHalcyraAudioProcessorEditor> alive (this);
    auto& plot = display.getPlot();

    keepFullScreen();

    // Going out of and back into full screen moves the editor between windows, which the host
    // hears of and may answer by closing the editor.
    if (alive == nullptr)
        return;

    readDisplaySettings();
    takeReplies();

    // Half the prepared rate: at 48000 the ruler greys read-outs above 24000 Hz.
    display.setNyquist ((float) productProcessor.getPreparedSampleRate() * 0.5f);
    fullScreenButton.setToggleState (inFullScreen, juce::dontSendNotification);

    // Asking the window system for the mouse waits for it, and it may be busy showing a frame:
    // the position matters only while the mouse is held on the plot (the read-outs).
    if (plot.isMouseHeld())
    {
        mouseInEditor = getMouseXYRelative();
        plot.setMousePosition (plot.getLocalPoint (this, mouseInEditor));
        const auto d = display.getBounds();
        // The plot area for read-outs excludes the bottom 140 px (scaled) of the display, where
        // the panel lies.
        mouseInPlot = juce::Rectangle<int> (d.getX(), d.getY(), d.getWidth(), juce::jmax (0, d.getHeight() - scaled (140)))
                          .contains (mouseInEditor);
    }
    else
    {
        mouseInPlot = false;
    }

    // Parameter marks come first: a change of the selected band there decides which band
    // applySelectedBandMarks and updateBandRegion read.
    applyParameterMarks();
    updateReadouts();
    applySelectedBandMarks();

    for (int i = 0; i < 3; ++i)
    {
        const int active = bandParameter (P::bandActive, i);

        // Acts once per change flagged for the editor, showing or hiding the band's handle.
        if (parameter (active).takeChangeBits (ChangeBits::EditorChange))
        {
            handleArea.setHandleVisible (i, parameter (active).getBoolValue());
            repaintPlot();
        }
    }

    // The grids are rebuilt before the spectra are processed, so a new rate gets its grid before
    // frames use it.
    rebuildGridsWhenNeeded();

    if (parameter (P::targetSlopeNew).takeChangeBits (ChangeBits::EditorChange))
    {
        weightingSlider.setSnappedValue (normalisedOf (P::targetSlopeNew), juce::dontSendNotification);
        const double tilt = parameter (P::targetSlopeNew).getDspValue();
        // Both curve processors get the same tilt, so the input and sidechain spectra are weighted
        // alike.
        inputCurves.setTilt (tilt, 1000.0);
        sidechainCurves.setTilt (tilt, 1000.0);
    }

    updateBandRegion();

    bool newData = false;

    if (productProcessor.isReceived (EditorDataSlot::inputSpectrum))
    {
        // frame is one reused buffer for both slots. An empty or non-array reply counts as no new
        // data.
        readDoubleArray (productProcessor.getCachedData (EditorDataSlot::inputSpectrum), frame);
        inputCurves.processFrame (frame);
        newData = newData || ! frame.empty();
    }

    if (productProcessor.isReceived (EditorDataSlot::sidechainSpectrum))
    {
        readDoubleArray (productProcessor.getCachedData (EditorDataSlot::sidechainSpectrum), frame);
        sidechainCurves.processFrame (frame);
        newData = newData || ! frame.empty();
    }

    // Runs on every tick, even without new spectra, so the ballistics keep falling.
    updateLevels();

    // True when curves arrived or the grid size changed. responsesPending holds that until
    // showCurves hands the curves over.
    if (updateResponses())
    {
        newData = true;
        responsesPending = true;
    }

    const bool dragging = handleArea.findGrabbedHandle() >= 0;

    const auto showCurvesAndHandles = [&]
    {
        // A frozen display keeps its curves, but handle placement still runs.
        if (! displayFrozen)
            showCurves (newData, dragging);

        placeDraggedHandle();

        // Handles moved by this tick or by the mouse since the last frame request reach the frames.
        if (plot.publishHandles())
            repaintPlot();
    };

    if (dragging || draggedHandle >= 0)
    {
        // A frame draws under the plot's lock: the curves and the dragged handle that go over
        // together here reach the same frame. (Only then: the lock waits for a frame being
        // drawn.)
        const juce::ScopedLock sl (plot.getPlotLock());
        showCurvesAndHandles();
    }
    else
    {
        showCurvesAndHandles();
    }

    // The data requested here is answered on later ticks and read by takeReplies and the
    // isReceived checks.
    updateLevelRing();
    requestNextData();

    // The base tick runs only while the editor still exists.
    if (alive != nullptr)
        QuorvaneEditor::frameTick();
}

void WqxHalcyraAudioProcessorEditor::readDisplaySettings()
{
    // Each look at the settings file asks the file system whether it changed: both values come
    // from one look.
    bool fast = false, highContrast = false;

    {
        const juce::ScopedLock sl (configLock);
        paramController->reloadConfigIfChanged();

        if (configXml != nullptr)
        {
            juce::String value;
            // A missing entry, or a value that reads as 0, counts as false.
            fast = readConfigValue (*configXml, "animations", "fast", value) && value.getIntValue() != 0;
            value.clear();
            highContrast = readConfigValue (*configXml, "highcontrast", "active", value) && value.getIntValue() != 0;
        }
    }

    auto& plot = display.getPlot();
    plot.setFastAnimations (fast, false);
    plot.setHighContrast (highContrast, false);
}

void WqxHalcyraAudioProcessorEditor::takeReplies()
{
    // Replies are taken in first; each field keeps its last value when its slot got no reply this
    // tick.
    productProcessor.receiveReplies();

    if (productProcessor.isReceived (EditorDataSlot::hostBypassed))
        hostBypassed = static_cast<bool> (productProcessor.getCachedData (EditorDataSlot::hostBypassed));

    if (productProcessor.isReceived (EditorDataSlot::monoPath))
        monoInput = static_cast<bool> (productProcessor.getCachedData (EditorDataSlot::monoPath));

    if (productProcessor.isReceived (EditorDataSlot::sidechainPresent))
        sidechainPresent = static_cast<bool> (productProcessor.getCachedData (EditorDataSlot::sidechainPresent));

    if (productProcessor.isReceived (EditorDataSlot::equalLoudnessGain))
        equalLoudnessGainDb = static_cast<double> (productProcessor.getCachedData (EditorDataSlot::equalLoudnessGain));
}

void WqxHalcyraAudioProcessorEditor::applyParameterMarks()
{
    const auto taken = [this] (int index) { return parameter (index).takeChangeBits (ChangeBits::EditorChange); };
    const auto showKnob = [this] (BetterSlider& s, int index)
    {
        s.setSnappedValue (normalisedOf (index), juce::dontSendNotification);
    };
    const auto showToggle = [] (juce::Button& b, bool on) { b.setToggleState (on, juce::dontSendNotification); };

    // The selected band is handled first, so the comparisons with b below use the new band.
    if (taken (P::selectedBand))
        selectBand (parameter (P::selectedBand).getIntValue());

    const int b = selectedBand;

    for (int i = 0; i < 3; ++i)
    {
        const int f = bandParameter (P::freq, i);

        if (taken (f))
        {
            if (i == b)
                showKnob (freqKnob, f);

            const auto& p = parameter (f);
            // The frequency is clamped to the visible range, so a value outside it pins the handle
            // to the plot's edge.
            handleArea.setHandleFrequency (i, (float) juce::jlimit (p.getVisibleMinimum(), p.getVisibleMaximum(), p.getValue()));
            repaintPlot();
        }
    }

    if (taken (P::bypass))
    {
        const bool bypassed = parameter (P::bypass).getBoolValue();
        showToggle (bypassButton, bypassed);
        // setAllActive sets every handle at once; refreshHandleActivity then applies each band's
        // own bypass again.
        handleArea.setAllActive (! bypassed);
        refreshHandleActivity();
        repaintPlot();
    }

    if (taken (P::analyserIn))
    {
        showToggle (analyserInButton, parameter (P::analyserIn).getBoolValue());
        display.setAnalyserInVisible (parameter (P::analyserIn).getBoolValue());
    }

    if (taken (P::analyserOut))
    {
        showToggle (analyserOutButton, parameter (P::analyserOut).getBoolValue());
        display.setAnalyserOutVisible (parameter (P::analyserOut).getBoolValue());
    }

    if (taken (P::useEqualLoudnessBypass))
        bypassButton.setButtonText (parameter (P::useEqualLoudnessBypass).getBoolValue() ? "EL Bypass" : "Bypass");

    if (taken (P::delta))
        showToggle (deltaButton, parameter (P::delta).getBoolValue());

    if (taken (P::solo))
        showToggle (soloButton, parameter (P::solo).getBoolValue());

    // These knobs show only the selected band. Other bands' flags are still taken and dropped
    // here, and selectBand reads those values anew when such a band is selected.
    const std::pair<int, BetterSlider*> selectedOnly[] { { P::bw, &bwKnob }, { P::shelfQ, &shelfQKnob }, { P::timing, &speedKnob } };

    for (const auto& [kind, knob] : selectedOnly)
        for (int i = 0; i < 3; ++i)
            if (taken (bandParameter (kind, i)) && i == b)
                showKnob (*knob, bandParameter (kind, i));

    for (int i = 0; i < 3; ++i)
    {
        const int r = bandParameter (P::range, i);

        if (taken (r))
        {
            if (i == b)
                showKnob (rangeKnob, r);

            const auto& p = parameter (r);
            handleArea.setHandleGain (i, (float) juce::jlimit (p.getVisibleMinimum(), p.getVisibleMaximum(), p.getValue()));
            repaintPlot();
        }
    }

    if (taken (P::outputGain))
        showKnob (gainSlider, P::outputGain);

    // Bell, Low Shelf, High Shelf, Flat Top as handle shapes.
    constexpr int handleStyles[] { 0, 2, 1, 3 };

    for (int i = 0; i < 3; ++i)
    {
        const int s = bandParameter (P::shape, i);

        if (taken (s))
        {
            updateShapeCombo();
            const int v = parameter (s).getIntValue();

            // A shape value outside 0..3 leaves the handle's style as it was.
            if (v >= 0 && v < 4)
                handleArea.setHandleStyle (i, handleStyles[v]);
        }
    }

    if (taken (P::precision))
        precisionCombo.setSelectedId (parameter (P::precision).getIntValue() + 1, juce::dontSendNotification);

    if (taken (P::stereoMode))
        channelModeCombo.setSelectedId (parameter (P::stereoMode).getIntValue() + 1, juce::dontSendNotification);

    if (taken (P::sidechain))
    {
        const int v = parameter (P::sidechain).getIntValue();
        sidechainCombo.setSelectedId (v + 1, juce::dontSendNotification);
        // Sidechain value 1 relabels the analyser input button.
        analyserInButton.setButtonText (v == 1 ? "SC" : "In");
    }

    for (int i = 0; i < 3; ++i)
    {
        // As above, a flag of a band that is not selected is taken without effect.
        if (taken (bandParameter (P::modulationParam, i)) && i == b)
        {
            // The button's text and width and the harmonics buttons follow the mode, as after a
            // click: automation and undo change it too.
            showToggle (widebandButton, parameter (bandParameter (P::modulationParam, i)).getBoolValue());
            layoutBandPanel();
        }
    }

    for (int i = 0; i < 3; ++i)
    {
        const int bb = bandParameter (P::bandBypass, i);

        if (taken (bb))
        {
            const bool bandBypassed = parameter (bb).getBoolValue();

            if (i == b)
                showToggle (bandOnButton, ! bandBypassed);

            // A band's handle stays inactive while the whole processor is bypassed, whatever the
            // band's own state.
            handleArea.setHandleActive (i, ! (bandBypassed || parameter (P::bypass).getBoolValue()));
            repaintPlot();
        }
    }
}

void WqxHalcyraAudioProcessorEditor::updateReadouts()
{
    auto& plot = display.getPlot();
    // The mouse position as last read in frameTick, turned into display coordinates.
    const auto mouse = display.getLocalPoint (this, mouseInEditor).toFloat();
    const float h = (float) display.getHeight();

    // Read-outs show only while the mouse is held inside the plot area and no handle is grabbed.
    const bool shown = plot.isMouseHeld() && mouseInPlot && handleArea.findGrabbedHandle() < 0;

    display.getHorizontalRuler().setReadout (logInterpolate (mouse.x, (float) getWidth(), plot.getMinFrequency(),
                                                             plot.getMaxFrequency()),
                                             shown);

    // t is the fraction of the height measured from the bottom. With h 400 and mouse.y 100, t is
    // 0.75, so −130..10 gives −130 + 140 × 0.75 = −25. Positions past either edge give the edge
    // level, and a zero height gives the minimum.
    const float t = h > 0.0f ? (h - mouse.y) / h : 0.0f;
    const float minimum = plot.getMinLevel();
    const float maximum = plot.getMaxLevel();
    const float level = t <= 0.0f ? minimum : (t >= 1.0f ? maximum : minimum + (maximum - minimum) * t);
    display.getVerticalRuler().setReadout (level, shown);
}

void WqxHalcyraAudioProcessorEditor::applySelectedBandMarks()
{
    const int b = selectedBand;

    if (b < 0 || b > 2)
        return;

    // Only the selected band's flags are taken. Other bands keep theirs until they are selected,
    // and on that band's next tick the values are applied again.
    const int even = bandParameter (P::even, b);
    const int odd = bandParameter (P::odd, b);
    const int energy = bandParameter (P::filterEnergyFactorNew, b);

    if (parameter (even).takeChangeBits (ChangeBits::EditorChange))
        evenButton.setToggleState (parameter (even).getBoolValue(), juce::dontSendNotification);

    if (parameter (odd).takeChangeBits (ChangeBits::EditorChange))
        oddButton.setToggleState (parameter (odd).getBoolValue(), juce::dontSendNotification);

    if (parameter (energy).takeChangeBits (ChangeBits::EditorChange))
        energySlider.setSnappedValue (normalisedOf (energy), juce::dontSendNotification);
}

void WqxHalcyraAudioProcessorEditor::rebuildGridsWhenNeeded()
{
    // Before the host prepares, the framework's rate is its 44.1 kHz default, never 0.
    const double rate = productProcessor.getPreparedSampleRate();
    const bool rateChanged = rate != lastSampleRate;

    // When the rate changed, the smoothing flag is not taken on this tick, so a pending smoothing
    // change rebuilds once more on a later tick.
    if (! rateChanged && ! parameter (P::analyzerSmoothing).takeChangeBits (ChangeBits::EditorChange))
        return;

    lastSampleRate = rate;
    // The top is 1.2 × Nyquist, floored and capped: 48000 gives 28800, 44100 gives 26460, and
    // 384000 gives 230400, capped to 198000.
    const double top = juce::jmin (gridTopLimit, std::floor (rate * 0.5 * 1.2));
    constexpr int modes[] { AnalyzerCurveProcessor::rawSmoothing, AnalyzerCurveProcessor::twelfthOctaveSmoothing,
                            AnalyzerCurveProcessor::erbSmoothing };
    // Clamped so it always indexes modes.
    const int smoothing = juce::jlimit (0, 2, parameter (P::analyzerSmoothing).getIntValue());

    for (auto* curveProcessor : { &inputCurves, &sidechainCurves })
    {
        curveProcessor->buildFrequencyGrid (gridMinimumFrequency, top, gridHarmonicSpacing);
        curveProcessor->prepareOutput();
        // Ballistics use the fixed 100 ticks a second and a 0.65 s fall.
        curveProcessor->setBallistics (framesPerSecond, fallTimeSeconds);
        curveProcessor->setSmoothingMode (modes[smoothing]);
    }
}

void WqxHalcyraAudioProcessorEditor::updateBandRegion()
{
    const int b = selectedBand;

    if (b < 0 || b > 2)
        return;

    const float f = (float) parameter (bandParameter (P::freq, b)).getDspValue();
    const int s = parameter (bandParameter (P::shape, b)).getIntValue();
    // A bypassed band, or a shape outside 0..3, gives the empty region 10..10.
    float low = 10.0f, high = 10.0f;

    if (! parameter (bandParameter (P::bandBypass, b)).getBoolValue())
    {
        if (s == 0 || s == 3)
        {
            const double q = bandQFromBandwidth (parameter (bandParameter (P::bw, b)).getDspValue(), f, s);
            // With q 4, k is 0.8, so a band at 1000 Hz spans 800 to 1250 Hz.
            const float k = (float) (0.4 * std::sqrt (q));
            low = k * f;
            high = f / k;
        }
        else if (s == 1)
        {
            // Shape 1 reaches from the display's lowest frequency to 1.43 × f. Shape 2, below,
            // reaches from 0.7 × f to the highest.
            low = display.getMinFrequency();
            high = 1.43f * f;
        }
        else if (s == 2)
        {
            low = 0.7f * f;
            high = display.getMaxFrequency();
        }
    }

    display.setBandRegion (low, high);
}

void WqxHalcyraAudioProcessorEditor::updateLevels()
{
    const bool in = parameter (P::analyserIn).getBoolValue();
    const bool out = parameter (P::analyserOut).getBoolValue();
    const bool external = parameter (P::sidechain).getIntValue() == 1;
    // Both grids come from the same call in rebuildGridsWhenNeeded, so the input grid's size
    // serves for both.
    const size_t size = inputCurves.getGrid().size();

    // Reset on each tick; advance marks the processor it ran, and showCurves settles only the
    // marked ones.
    inputCurvesShown = sidechainCurvesShown = false;

    const auto advance = [this] (AnalyzerCurveProcessor& curveProcessor, std::vector<double>& levels, std::vector<double>& resting)
    {
        (&curveProcessor == &inputCurves ? inputCurvesShown : sidechainCurvesShown) = true;
        curveProcessor.updateBallistics();
        curveProcessor.computeOutput (levels);
        resting = curveProcessor.getRestingOutput();
    };

    const auto clear = [size] (std::vector<double>& levels, std::vector<double>& resting)
    {
        clearToGrid (levels, size);
        resting = levels;
    };

    // With both analysers off, all four vectors hold −200 per grid point.
    if (! in && ! out)
    {
        clear (inputLevels, restingLevels);
        clear (inLevels, restingInLevels);
    }
    else if (external)
    {
        // With the external sidechain, each spectrum feeds only its own analyser: sidechain to the
        // in levels, input to the output levels.
        if (in)
            advance (sidechainCurves, inLevels, restingInLevels);
        else
            clear (inLevels, restingInLevels);

        if (out)
            advance (inputCurves, inputLevels, restingLevels);
        else
            clear (inputLevels, restingLevels);
    }
    else
    {
        // Without the external sidechain, the input spectrum feeds both analysers, even when only
        // one is on.
        advance (inputCurves, inputLevels, restingLevels);
        inLevels = inputLevels;
        restingInLevels = restingLevels;
    }
}

void WqxHalcyraAudioProcessorEditor::placeDraggedHandle()
{
    auto& plot = display.getPlot();
    const int grabbed = handleArea.findGrabbedHandle();
    // A press is a grab of a handle other than the one already tracked.
    const bool pressed = grabbed >= 0 && grabbed != draggedHandle;

    if (grabbed >= 0)
        draggedHandle = grabbed;

    const auto* handle = handleArea.getHandle (draggedHandle);

    // Without a handle or a band for it, the tracking ends and the plot draws handles where
    // handleArea has them.
    if (handle == nullptr || draggedHandle >= BandCurves::numBands)
    {
        draggedHandle = -1;
        plot.releaseHeldHandle();
        return;
    }

    // The values the shown curves were made from, as the handle would hold them.
    const auto band = (size_t) draggedHandle;
    // NaN means no curves have been shown for this band yet.
    const bool known = ! std::isnan (shownCurveFrequencies[band]) && ! std::isnan (shownCurveRanges[band]);
    const auto frequency = (float) shownCurveFrequencies[band];
    const auto gain = (float) shownCurveRanges[band];
    const bool atCurves = known && frequency == handle->frequency && gain == handle->gain;
    const bool curvesMoved = frequency != placedFrequency || gain != placedGain;
    placedFrequency = frequency;
    placedGain = gain;

    // The handle waits for curves only from a press where they agree (else it would go back to
    // where old curves left it), and while curves of later moves keep coming. Should they stop
    // (a processor that does not answer), it follows the mouse until they catch up with it.
    if (pressed)
    {
        // After a press the handle waits for curves only when they already match it.
        ticksHandleWaited = 0;
        handleFollowsMouse = ! atCurves;
    }
    else if (atCurves)
    {
        ticksHandleWaited = 0;
        handleFollowsMouse = false;
    }
    else if (curvesMoved)
    {
        ticksHandleWaited = 0;
    }
    else if (++ticksHandleWaited >= maxTicksHandleWaits)
    {
        handleFollowsMouse = true;
    }

    // After release the handle stays held until the curves catch up or it has fallen back to
    // following the mouse.
    if (grabbed < 0 && (atCurves || handleFollowsMouse))
        draggedHandle = -1;

    if (draggedHandle >= 0 && ! handleFollowsMouse)
        plot.holdHandle (draggedHandle, { handleArea.xOfFrequency (frequency), handleArea.yOfGain (gain) });
    else
        plot.releaseHeldHandle();
}

void WqxHalcyraAudioProcessorEditor::showCurves (bool newData, bool promptly)
{
    // The display draws a frame for every hand-over, and a frame costs far more than a tick.
    // While audio plays, new spectra (about 47 a second at 48 kHz) and new responses (the
    // dynamic bands move) arrive nearly every tick: they go over at most every few ticks, which
    // still moves smoothly. A change of the plot's state goes over at once; in between, the
    // curves go over only while the levels still fall, at a quarter of the frame rate.
    const bool solo = parameter (P::solo).getBoolValue();
    // Toggling solo, or a change in the levels' sizes (a new grid, or analysers switched off),
    // goes over at once.
    const bool stateChanged = solo != shownSolo || shownLevels.size() != inputLevels.size()
                               || shownInLevels.size() != inLevels.size();
    ++ticksSinceShown;
    dataPending = dataPending || newData;

    // Once the spectra have fallen below the visible rows (after the host stops, their decay
    // goes on for many seconds far below), frames would show nothing new: they stop until the
    // spectra come back or the band curves change.
    const bool belowView = spectraBelowView (solo);

    // Skipped only when the spectra are below view both now and in the last frame, with no new
    // responses; the pending data is then dropped.
    if (! stateChanged && ! responsesPending && belowView && shownBelowView)
    {
        dataPending = false;
        return;
    }

    // Without new spectra (a host that stops calling the plug-in) the levels glide toward the
    // last ones for many seconds by ever smaller steps. Once no level, as drawn, is a pixel or
    // more from where it comes to rest, those resting levels go over, and that frame is the
    // last: the picture ends exact instead of creeping on by fractions of a pixel.
    bool toRest = false;

    if (! stateChanged)
    {
        // While a handle is dragged its curves go over as they come: the handle goes with them.
        if (dataPending)
        {
            // New data goes over every ticksPerDataFrame ticks. During a drag, new responses go
            // over at once.
            if (ticksSinceShown < ticksPerDataFrame && ! (promptly && responsesPending))
                return;
        }
        else if (ticksSinceShown < ticksPerFallingFrame)
        {
            return;
        }
        else if (nearRest (solo))
        {
            // At rest already, as far as any pixel shows: no frame.
            if (! levelsDiffer (shownLevels, restingLevels, packingStepDb()) && ! levelsDiffer (shownInLevels, restingInLevels, packingStepDb()))
                return;

            toRest = true;
        }
        else if (! levelsMovedSinceShown())
        {
            return;
        }
    }

    dataPending = false;
    const auto& levels = toRest ? restingLevels : inputLevels;
    const auto& levelsIn = toRest ? restingInLevels : inLevels;
    // The average of the spectrum is given both as is and with the main response added.
    display.setSpectrumAverage ((float) meanPowerDb (levels, nullptr), (float) meanPowerDb (levels, &mainResponseDb));
    const auto& grid = inputCurves.getGrid();
    // The display reads grid.size() values through each pointer.
    display.setCurves (grid.data(), mainResponseDb.data(), levels.data(), (int) grid.size(),
                      bandResponseDb.data(), levelsIn.data(), solo);

    // What is shown now is where the curves rest: they go there at once, so the ticks after
    // this frame find nothing moving.
    if (toRest)
    {
        if (inputCurvesShown)
            inputCurves.settleAtRest();

        if (sidechainCurvesShown)
            sidechainCurves.settleAtRest();
    }

    shownSolo = solo;
    shownLevels = levels;
    shownInLevels = levelsIn;
    // These are what placeDraggedHandle compares the dragged handle with.
    shownCurveFrequencies = curves.frequencies;
    shownCurveRanges = curves.ranges;
    shownBelowView = belowView;
    responsesPending = false;
    ticksSinceShown = 0;
}

double WqxHalcyraAudioProcessorEditor::levelPerPixel() const
{
    const double span = (double) display.getMaxLevel() - (double) display.getMinLevel();
    // 140 dB over 700 px is 0.2 dB per pixel. A zero height counts as one pixel, and an empty or
    // inverted range gives 0.
    return span > 0.0 ? span / std::max (1, display.getHeight()) : 0.0;
}

double WqxHalcyraAudioProcessorEditor::packingStepDb() const
{
    // The display keeps a column's row to a 512th of a pixel: a smaller move changes no pixel.
    return levelPerPixel() / 512.0;
}

bool WqxHalcyraAudioProcessorEditor::levelsDiffer (const std::vector<double>& a, const std::vector<double>& b, double step)
{
    if (a.size() != b.size())
        return true;

    for (size_t i = 0; i < a.size(); ++i)
        if (! (std::abs (a[i] - b[i]) < step))
            return true;

    return false;
}

bool WqxHalcyraAudioProcessorEditor::levelsMovedSinceShown() const
{
    return levelsDiffer (shownLevels, inputLevels, packingStepDb()) || levelsDiffer (shownInLevels, inLevels, packingStepDb());
}

bool WqxHalcyraAudioProcessorEditor::nearRest (bool solo) const
{
    // Below the spectra's floor nothing is drawn: a level there is as good as any other there.
    const double floor = display.getSpectrumFloor();
    // restDistancePixels converted to dB at the current scale.
    const double left = restDistancePixels * levelPerPixel();

    const auto near = [floor, left] (const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>* added,
                                     const std::vector<double>* added2)
    {
        if (a.size() != b.size())
            return false;

        for (size_t i = 0; i < a.size(); ++i)
        {
            double offset = added != nullptr && i < added->size() ? (*added)[i] : 0.0;
            offset += added2 != nullptr && i < added2->size() ? (*added2)[i] : 0.0;

            // Both levels are raised to the floor before comparing, so two levels under it always
            // count as near.
            if (! (std::abs (std::max (a[i] + offset, floor) - std::max (b[i] + offset, floor)) < left))
                return false;
        }

        return true;
    };

    // The output spectrum is drawn with the filter's curve added (and the band's while solo).
    return near (inLevels, restingInLevels, nullptr, nullptr)
        && near (inputLevels, restingLevels, &mainResponseDb, solo ? &bandResponseDb : nullptr);
}

bool WqxHalcyraAudioProcessorEditor::spectraBelowView (bool solo) const
{
    // The output spectrum is drawn with the filter's curve added (and the band's while solo).
    const double floor = display.getSpectrumFloor();
    // The negated test counts NaN as below. Empty level vectors count as below view.
    const auto below = [floor] (double level) { return ! (level >= floor); };

    if (! std::all_of (inLevels.begin(), inLevels.end(), below))
        return false;

    for (size_t i = 0; i < inputLevels.size(); ++i)
    {
        const double main = i < mainResponseDb.size() ? mainResponseDb[i] : 0.0;
        const double band = solo && i < bandResponseDb.size() ? bandResponseDb[i] : 0.0;

        if (! below (inputLevels[i] + main + band))
            return false;
    }

    return true;
}

bool WqxHalcyraAudioProcessorEditor::updateResponses()
{
    const auto& grid = inputCurves.getGrid();
    const bool received = productProcessor.isReceived (EditorDataSlot::bandCurves);

    // New curves are always evaluated. Without them nothing is done while both responses still
    // match the grid.
    if (received)
    {
        curves.fromVar (productProcessor.getCachedData (EditorDataSlot::bandCurves));
        curvesReceived = true;
    }
    else if (mainResponseDb.size() == grid.size() && bandResponseDb.size() == grid.size())
        return false;

    // Until the first curves arrive, both responses are −200 per grid point.
    if (! curvesReceived)
    {
        mainResponseDb.assign (grid.size(), floorLevel);
        bandResponseDb.assign (grid.size(), floorLevel);
        return true;
    }

    // The processor sends the curves only when they change, so a new grid takes the last ones
    // again rather than losing them.
    mainResponseDb.resize (grid.size());
    bandResponseDb.resize (grid.size());

    for (size_t i = 0; i < grid.size(); ++i)
    {
        // Each grid frequency is turned into 2π × f before evaluation. Magnitudes below 1e-10 are
        // raised to it, so a response never falls below −200 dB.
        const double w = juce::MathConstants<double>::twoPi * grid[i];
        mainResponseDb[i] = 20.0 * std::log10 (juce::jmax (1.0e-10, std::abs (curves.response.responseAt (w))));
        bandResponseDb[i] = 20.0 * std::log10 (juce::jmax (1.0e-10, std::abs (curves.detector.responseAt (w))));
    }

    return true;
}

void WqxHalcyraAudioProcessorEditor::updateLevelRing()
{
    if (! productProcessor.isReceived (EditorDataSlot::selectedBandGain))
        return;

    const auto& range = parameter (P::range);
    // The floor keeps a zero or negative gain out of the conversion. The level is then clamped to
    // the band range, and the ring fills from 0 to its normalised position.
    const double g = juce::jmax (1.0e-6, static_cast<double> (productProcessor.getCachedData (EditorDataSlot::selectedBandGain)));
    const double level = juce::jlimit (range.getMinimum(), range.getMaximum(), gainToDecibels (g));
    rangeKnob.setMeterRange (0.0f, range.valueToNormalised (level));
}

void WqxHalcyraAudioProcessorEditor::requestNextData()
{
    const bool in = parameter (P::analyserIn).getBoolValue();
    const bool out = parameter (P::analyserOut).getBoolValue();
    const bool external = parameter (P::sidechain).getIntValue() == 1;

    productProcessor.requestData (EditorDataSlot::monoPath);
    productProcessor.requestData (EditorDataSlot::hostBypassed);
    productProcessor.requestData (EditorDataSlot::sidechainPresent);

    // The spectra are requested to match updateLevels: one per analyser with the external
    // sidechain, otherwise one input spectrum for both.
    if (external)
    {
        if (in)
            productProcessor.requestData (EditorDataSlot::sidechainSpectrum);

        if (out)
            productProcessor.requestData (EditorDataSlot::inputSpectrum);
    }
    else if (in || out)
        productProcessor.requestData (EditorDataSlot::inputSpectrum);

    productProcessor.requestData (EditorDataSlot::equalLoudnessGain);
    productProcessor.requestData (EditorDataSlot::bandCurves);
    requestProcessorUpdate (EditorDataSlot::selectedBandGain);
}

//==============================================================================
void WqxHalcyraAudioProcessorEditor::updateControlStates()
{
    // Dimmed while the processor or the host bypasses.
    const bool dim = parameter (P::bypass).getBoolValue() || hostBypassed;
    const int b = selectedBand;
    const bool bandBypassed = b >= 0 && b <= 2 && parameter (bandParameter (P::bandBypass, b)).getBoolValue();
    const bool bandOn = ! dim && ! bandBypassed;

    setAlphaByState (analyserInButton, ! dim);
    setAlphaByState (analyserOutButton, ! dim);
    // Bypass stays at full alpha so it can always be turned off again, unless it is disabled.
    setAlphaByState (bypassButton, true);

    for (juce::Component* c : std::initializer_list<juce::Component*> { &freqKnob, &rangeKnob, &bwKnob, &shelfQKnob, &speedKnob,
                                                                        &shapeCombo, &widebandButton, &evenButton, &oddButton })
        setAlphaByState (*c, bandOn);

    // Energy applies only outside wideband mode, with at least one of the even and odd harmonics
    // on.
    const bool energyOn = bandOn && ! widebandButton.getToggleState()
                           && (evenButton.getToggleState() || oddButton.getToggleState());
    setAlphaByState (energySlider, energyOn);
    setAlphaByState (energyLabel, energyOn);

    for (juce::Component* c : std::initializer_list<juce::Component*> { &bandOnButton, &gainSlider, &outGainLabel, &trimButton,
                                                                        &precisionCombo, &weightingSlider, &weightingLabel })
        setAlphaByState (*c, ! dim);

    // Channel mode dims for a mono input, and the sidechain choice dims while no sidechain is
    // present.
    setAlphaByState (channelModeCombo, ! dim && ! monoInput);
    setAlphaByState (sidechainCombo, ! dim && sidechainPresent);

    display.setDimmed (dim);
}
