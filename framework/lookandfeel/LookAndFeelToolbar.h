#pragma once

#include "framework/lookandfeel/LookColours.h"
#include "framework/lookandfeel/ScalableLookAndFeel.h"

// The look of the editor's toolbar strip and the controls that share its style: dark bevelled
// bodies shaded from the button colour, white text with a dark offset shadow, dark popup menus
// with engraved separators, and white tooltips beside the mouse.
class LookAndFeelToolbar : public juce::ScalableLookAndFeel
{
public:
    LookAndFeelToolbar();
    ~LookAndFeelToolbar() override;

    // The 98 colours every instance applies: the overlay look's with 27 changed.
    static const ColourTable& getColourTable();

    //==============================================================================
    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void changeToggleButtonWidthToFitText (juce::ToggleButton&) override;
    void drawTickBox (juce::Graphics&, juce::Component&, float x, float y, float w, float h, bool ticked,
                      bool isEnabled, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    void fillTextEditorBackground (juce::Graphics&, int width, int height, juce::TextEditor&) override;
    void drawTextEditorOutline (juce::Graphics&, int width, int height, juce::TextEditor&) override;

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

    // Also makes the box's popup background this look's, for the menu the box opens next.
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown,
                       int buttonX, int buttonY, int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;

    void drawLabel (juce::Graphics&, juce::Label&) override;
    juce::Font getLabelFont (juce::Label&) override;

    // Below and right of the mouse, moved back inside the parent area where it would leave it.
    juce::Rectangle<int> getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                           juce::Rectangle<int> parentArea) override;
    void drawTooltip (juce::Graphics&, const juce::String& text, int width, int height) override;

    //==============================================================================
    // Regular at 14, unscaled: the text painters scale it.
    virtual juce::Font getBaseFont();

protected:
    // The bevelled body of every button and combo box: a dark rim, a light upper-left edge and
    // the face, each a vertical gradient of shades of the base colour. Darker while pressed,
    // half as bright (the rim half transparent) when disabled.
    void drawButtonBody (juce::Graphics&, float x, float y, float width, float height,
                         bool pressed, bool enabled, juce::Colour base);

    // The base font at this look's scale.
    juce::Font getScaledBaseFont();

    // The button text in its on or off colour (half transparent when disabled) over a shadow
    // one pixel right of and below it.
    void drawShadowedButtonText (juce::Graphics&, juce::Button&, const juce::Font&, juce::Colour shadow);

    // The State A and State B buttons' body and letters: both letters over their shadows, the
    // own state's bright and the other half transparent.
    void drawStateLetters (juce::Graphics&, juce::Button&, bool down, bool stateA);

private:
    juce::TextLayout layoutTooltip (const juce::String& text);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelToolbar)
};

//==============================================================================
// The State A button: the letters A and B with the A bright.
class LookAndFeelToolbarAB : public LookAndFeelToolbar
{
public:
    LookAndFeelToolbarAB();
    ~LookAndFeelToolbarAB() override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelToolbarAB)
};

// The State B button: the letters A and B with the B bright.
class LookAndFeelToolbarBA : public LookAndFeelToolbar
{
public:
    LookAndFeelToolbarBA();
    ~LookAndFeelToolbarBA() override;

    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelToolbarBA)
};

// Icon buttons of the toolbar and the editor: the button text is one glyph of the icon font,
// sized by which glyph it is.
class LookAndFeelToolbarSymbol : public LookAndFeelToolbar
{
public:
    LookAndFeelToolbarSymbol();
    ~LookAndFeelToolbarSymbol() override;

    // The glyph's font height at scale 1 in a toggle button.
    static float getGlyphHeight (const juce::String& glyph);

    void drawButtonText (juce::Graphics&, juce::TextButton&,
                         bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelToolbarSymbol)
};
