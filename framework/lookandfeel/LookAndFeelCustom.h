#pragma once

#include "framework/lookandfeel/LookColours.h"
#include "framework/lookandfeel/ScalableLookAndFeel.h"

// The look of the editor's own panel controls: text and toggle buttons, labels, combo boxes
// with their menus, rotary knobs, linear sliders and slider value boxes. Dark fields with white
// text, the accent blue for buttons that are on, Open Sans throughout and icon-font ticks.
// Subclasses replace single painters and inherit the rest.
class LookAndFeelCustom : public juce::ScalableLookAndFeel
{
public:
    LookAndFeelCustom();
    ~LookAndFeelCustom() override;

    // The 98 colours every instance applies, in order; built once per process.
    static const ColourTable& getColourTable();

    // Arc modes of drawKnob: where the value arc starts.
    enum ArcMode
    {
        arcFromMinimum = 0,
        arcFromMaximum = 1,
        arcFromCentre = 2
    };

    // The rotary knob: disc, highlight rings, the 280° track, the value arc in one of the arc
    // modes (any other value draws none), the pointer with its glow and the slider's name as a
    // caption above the centre. The value is read from the slider as a position 0..1. A knob
    // no wider than twice its margin draws nothing.
    void drawKnob (juce::Graphics& g, int x, int y, int width, int height, juce::Slider& slider, int arcMode);

    // A ring `thickness` pixels wide along the rectangle's ellipse, fading from white at alpha
    // 0x28 at the top of the drawing area to 0x05 at `extent` times the rectangle's width.
    static void drawRingHighlight (juce::Graphics& g, juce::Rectangle<float> rect, float thickness, float extent);

    //==============================================================================
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;
    std::unique_ptr<juce::DropShadower> createDropShadowerForComponent (juce::Component&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;
    void drawMenuBarBackground (juce::Graphics&, int width, int height, bool isMouseOverBar,
                                juce::MenuBarComponent&) override;

    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPos, float minSliderPos, float maxSliderPos,
                           juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;
    juce::Slider::SliderLayout getSliderLayout (juce::Slider&) override;

    void drawTabButtonText (juce::TabBarButton&, juce::Graphics&, bool isMouseOver, bool isMouseDown) override;

protected:
    // The translucent button body shared by the text-button looks: a face that moves down by
    // one scale unit while pressed and an even-odd rim, with the given corner radii (unscaled).
    void drawGlassButtonBody (juce::Graphics& g, juce::Button& button, bool highlighted, bool down,
                              float faceCorner, float rimCorner);

    // The parts of a combo-box field, colours looked up on the component: the rounded
    // background 1.5 pixels in from top and bottom, and the down arrow at the right end.
    void fillComboBoxBackground (juce::Graphics& g, juce::Component& component, int width, int height);
    void drawComboArrow (juce::Graphics& g, juce::Component& component, int width, int height);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelCustom)
};
