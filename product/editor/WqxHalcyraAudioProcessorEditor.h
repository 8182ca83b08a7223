#pragma once

#include "framework/editor/QuorvaneEditor.h"
#include "framework/lookandfeel/ComboSlider.h"
#include "framework/lookandfeel/LookAndFeelCustom.h"
#include "framework/lookandfeel/LookAndFeelVelunor.h"
#include "framework/lookandfeel/RotaryVUSlider2.h"
#include "framework/processor/Parameter.h"
#include "product/dsp/BandCurves.h"
#include "product/editor/AnalyzerCurveProcessor.h"
#include "product/editor/BandHandleArea.h"
#include "product/editor/FrequencyMagnitudeDisplay.h"

#include <array>
#include <memory>
#include <vector>

class WqxHalcyraAudioProcessor;

//==============================================================================
// The product's editor: the analyser display below the toolbar strip with the three band
// handles, the band panel along the display's bottom edge showing the selected band's controls
// next to the global ones, and the analyser, sidechain, channel-mode and precision controls in
// the toolbar strip. It always runs at 100 frames per second; each frame takes the processor's
// replies and the parameters' editor marks, feeds the spectra through the two curve processors
// and hands the curves to the display.
//
// Every control carries its member name as component id (findChildWithID), for tests and tools.
// Message thread only.
class WqxHalcyraAudioProcessorEditor  : public QuorvaneEditor,
                                        public BandHandleArea::Listener
{
public:
    explicit WqxHalcyraAudioProcessorEditor (WqxHalcyraAudioProcessor& processor);
    ~WqxHalcyraAudioProcessorEditor() override;

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;

    void frameTick() override;
    void setScale (float newScale) override;
    void applyScale() override;
    void updateControlStates() override;
    void setRefreshRate (int framesPerSecond) override;

    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;

    void handleMoved (BandHandleArea& area, int handleIndex) override;
    void handleWheelMoved (BandHandleArea& area, int handleIndex, float direction) override;

    //==============================================================================
    // Lays out the selected band's controls, the right-hand column and the toolbar controls.
    void layoutBandPanel();
    // Binds the panel to band 0, 1 or 2 and shows its values.
    void selectBand (int band);
    // Shows the selected band's shape and the bandwidth or the shelf-Q knob to go with it.
    void updateShapeCombo();

    static void styleToggleButton (juce::Button& button, juce::Colour colour);
    static void setKnobColour (RotaryVUSlider& knob, juce::Colour colour);
    // Full alpha while the condition holds and the component is enabled, else 0.3.
    static void setAlphaByState (juce::Component& component, bool condition);

    // The default size at the current scale, toolbar strip included; resizes within the limits
    // and, unless told not to, keeps the size as the one the user chose at this scale.
    juce::Point<int> getDefaultEditorSize() const;
    void setEditorSize (int width, int height, bool remember = true);
    // The size the user last chose, carried over to the current scale; else the default size.
    juce::Point<int> getStoredEditorSize() const;

    //==============================================================================
    // What the user does over the display, the keys, the context menu, the size rules and full
    // screen (WqxHalcyraAudioProcessorEditorInteraction.cpp). Every edit reaches the host as one
    // change gesture: a handle drag from its first move to the release, every other edit alone.
    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;
    void mouseDoubleClick (const juce::MouseEvent& event) override;
    void mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel) override;
    using QuorvaneEditor::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;

    juce::PopupMenu buildContextMenu (const juce::PopupMenu& menu) override;
    void menuItemChosen (int itemId) override;
    void registerHelpTargets (DynamicHelpOverlay& helpOverlay) override;

    // The default editor size (content at scale 1) kept in the settings; 0 x 0 is the factory's.
    void saveDefaultEditorSize (int width, int height);
    void resetEditorSize();
    bool isFactoryDefaultSize() const;

    // The editor alone on the display that shows it, and back into the host's window.
    void enterFullscreen();
    void exitFullscreen();
    bool isInFullScreen() const noexcept                            { return inFullScreen; }
    // Another application came to the front during full screen: the editor goes out of full
    // screen and back in once this process is in front again (the tick does it).
    bool isFullScreenReentryPending() const noexcept                { return reenterFullScreen; }
    bool isDisplayFrozen() const noexcept                           { return displayFrozen; }

    enum MenuItem : int
    {
        fullscreenItem = 10000,
        exitFullscreenItem = 10001,
        resetSizeItem = 60000,
        saveDefaultSizeItem = 60001,
        revertDefaultSizeItem = 60002,
        fastAnimationsItem = 61000,
        highContrastItem = 62000,
        smoothingRawItem = 90010,
        smoothingTwelfthItem = 90011,
        smoothingHumanItem = 90012,
        equalLoudnessBypassItem = 110000
    };

    //==============================================================================
    int getSelectedBand() const noexcept                            { return selectedBand; }
    FrequencyMagnitudeDisplay& getDisplay() noexcept                { return display; }
    const BandHandleArea& getHandleArea() const noexcept            { return handleArea; }
    const AnalyzerCurveProcessor& getInputCurves() const noexcept   { return inputCurves; }
    const AnalyzerCurveProcessor& getSidechainCurves() const noexcept { return sidechainCurves; }
    const std::vector<double>& getInputLevels() const noexcept      { return inputLevels; }
    const std::vector<double>& getInLevels() const noexcept         { return inLevels; }
    const std::vector<double>& getMainResponseDb() const noexcept   { return mainResponseDb; }
    const std::vector<double>& getBandResponseDb() const noexcept   { return bandResponseDb; }
    bool isHostBypassed() const noexcept                            { return hostBypassed; }
    bool isMonoInput() const noexcept                               { return monoInput; }
    bool isSidechainPresent() const noexcept                        { return sidechainPresent; }
    juce::Rectangle<int> getResizeCorner() const noexcept           { return resizeCorner; }
    juce::Rectangle<int> getResizeRightStrip() const noexcept       { return resizeRightStrip; }
    juce::Rectangle<int> getResizeBottomStrip() const noexcept      { return resizeBottomStrip; }

    // The factory default size at scale 1, below the toolbar strip.
    static constexpr int defaultWidth = 700;
    static constexpr int defaultHeight = 525;
    static constexpr int minimumWidth = 772;
    static constexpr int minimumHeight = 400;
    static constexpr int maximumSize = 8192;

    static constexpr juce::uint32 bandColour = 0xffffcc99;
    static constexpr juce::uint32 globalColour = 0xff99ccff;

private:
    // The drawn corner mark; the editor resizes through its own mouse handling.
    class ResizeHandle  : public juce::Button
    {
    public:
        ResizeHandle();
        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;

        bool flag = false;
        float scale = 1.0f;
    };

    Parameter& parameter (int index) const noexcept;
    int bandParameter (int kind, int band) const noexcept;
    float normalisedOf (int index) const noexcept;

    void addToggle (juce::TextButton& button, const char* text, juce::uint32 colour, juce::Component& parent,
                    juce::LookAndFeel& look, bool toggles);
    void addLabel (juce::Label& label, const char* text);
    void addBarSlider (BetterSlider& slider, int parameterIndex);
    void addKnob (RotaryVUSlider2& knob, const char* name, int parameterIndex);
    void addChoiceCombo (ComboSlider& combo, int parameterIndex, const char* suffix);
    void writeChoice (ComboSlider& combo, int parameterIndex);

    // The steps of one frame.
    void readDisplaySettings();
    void takeReplies();
    void updateReadouts();
    void applyParameterMarks();
    void applySelectedBandMarks();
    void rebuildGridsWhenNeeded();
    void updateBandRegion();
    void updateLevels();
    // True when the responses were computed anew.
    bool updateResponses();
    // promptly: new band curves go at once.
    void showCurves (bool newData, bool promptly);
    // The dragged handle is drawn where the band's shown curves were made (the values they say
    // they came from), so that it moves in the frame its curves move in. Should no curves come,
    // it follows the mouse.
    void placeDraggedHandle();
    int draggedHandle = -1;                 // the handle placed by its curves, or -1
    bool handleFollowsMouse = false;        // it is not waiting for curves
    int ticksHandleWaited = 0;              // ticks without curves of newer values
    float placedFrequency = 0.0f, placedGain = 0.0f;
    // 100 ms at 100 ticks a second: a busy machine's audio thread may take a few ticks to answer.
    static constexpr int maxTicksHandleWaits = 10;
    void updateLevelRing();
    void requestNextData();
    void refreshHandleActivity();
    void repaintPlot();

    WqxHalcyraAudioProcessor& productProcessor;

    LookAndFeelCustom customLook;
    LookAndFeelVelunor productLook;

    juce::TextButton fullScreenButton;
    juce::TextButton evenButton, oddButton;
    juce::Label energyLabel;
    BetterSlider energySlider { {} };
    RotaryVUSlider2 rangeKnob, freqKnob, bwKnob, shelfQKnob, speedKnob;
    BetterSlider gainSlider { {} };
    juce::Label outGainLabel;
    ComboSlider shapeCombo, precisionCombo, channelModeCombo, sidechainCombo;
    juce::TextButton bandOnButton, bypassButton, soloButton, deltaButton, widebandButton, trimButton,
                     analyserInButton, analyserOutButton;
    juce::Label weightingLabel;
    BetterSlider weightingSlider { {} };

    juce::Rectangle<int> resizeCorner, resizeRightStrip, resizeBottomStrip;
    ResizeHandle resizeHandle;

    FrequencyMagnitudeDisplay display;
    BandHandleArea handleArea;

    bool hostBypassed = false;
    bool monoInput = false;
    bool sidechainPresent = false;
    double lastSampleRate = 0.0;
    std::vector<double> mainResponseDb;
    AnalyzerCurveProcessor inputCurves;
    std::vector<double> inputLevels;
    std::vector<double> bandResponseDb;
    AnalyzerCurveProcessor sidechainCurves;
    std::vector<double> inLevels;

    // Interaction and full screen.
    // Left in the host's window while the editor is on the desktop (VST and Audio Unit hosts).
    class FullScreenHelper  : public juce::Component
    {
    public:
        explicit FullScreenHelper (WqxHalcyraAudioProcessorEditor& e) : editor (&e) {}
        ~FullScreenHelper() override;

        WqxHalcyraAudioProcessorEditor* editor;
    };

    juce::Point<int> lastMousePos;
    float dragDistance = 0.0f;
    bool resizing = false;
    int resizeMode = 0;                     // 0 width and height, 1 width, 2 height
    int gestureHandle = -1;                 // the handle whose drag holds the host's gestures
    juce::Component::SafePointer<juce::Component> savedParent;
    juce::Rectangle<int> savedBounds;
    std::unique_ptr<FullScreenHelper> fullScreenHelper;

    // One edit as one host gesture.
    void writeParameter (int index, float normalised);
    void writePlain (int index, double plain);
    // The band a press or wheel step lands on becomes the selected one at once.
    void selectPressedBand (int band);
    void endHandleGesture();
    bool readSetting (const char* section, const char* key) const;
    // Each tick: the size kept to the display, full screen entered again after a switch of
    // application.
    void keepFullScreen();
    int selectedBand = 0;
    bool sized = false;
    bool displayFrozen = false;
    bool inFullScreen = false;
    bool reenterFullScreen = false;
    bool fullScreenHadKeys = false;
    bool mouseInPlot = false;
    juce::Point<int> mouseInEditor;     // as of the last tick with the mouse held
    double equalLoudnessGainDb = 0.0;       // the processor's last report
    bool curvesReceived = false;            // band curves have arrived at least once
    BandCurves curves;
    SpectrumFrame frame;

    // What the display was last given.
    std::vector<double> shownLevels, shownInLevels;
    // The band values its curves were made from.
    std::array<double, BandCurves::numBands> shownCurveFrequencies { BandCurves::unknown, BandCurves::unknown, BandCurves::unknown };
    std::array<double, BandCurves::numBands> shownCurveRanges { BandCurves::unknown, BandCurves::unknown, BandCurves::unknown };
    bool shownSolo = false;
    int ticksSinceShown = 0;
    static constexpr int ticksPerFallingFrame = 4;
    // New data go over at most every third tick: 33 frames a second.
    static constexpr int ticksPerDataFrame = 3;
    bool dataPending = false;
    bool responsesPending = false;          // new band curves not yet shown
    bool shownBelowView = false;            // nothing of the spectra last shown was drawn
    // True when neither spectrum, as the display would draw the current levels, reaches its
    // visible rows.
    bool spectraBelowView (bool solo) const;
    // True when a level moved by at least the display's finest step since it was last shown.
    bool levelsMovedSinceShown() const;
    // Levels in dB per pixel of the display's height, and per step of its data image.
    double levelPerPixel() const;
    double packingStepDb() const;
    static bool levelsDiffer (const std::vector<double>& a, const std::vector<double>& b, double step);
    // True when no level, as drawn, is more than restDistancePixels from where it comes to rest.
    bool nearRest (bool solo) const;
    // Where the levels come to rest without new spectra.
    std::vector<double> restingLevels, restingInLevels;
    bool inputCurvesShown = false, sidechainCurvesShown = false;    // advanced by the last tick
    static constexpr double restDistancePixels = 1.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WqxHalcyraAudioProcessorEditor)
};
