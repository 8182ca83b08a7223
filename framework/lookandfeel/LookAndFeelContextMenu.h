#pragma once

#include "framework/lookandfeel/LookColours.h"
#include "framework/lookandfeel/ScalableLookAndFeel.h"

// The look of the right-click menus: white with black Open Sans text, a light grey highlight, a
// thin double-line separator, bold section headers and a filled arrow for sub-menus. Given to
// popup menus only.
class LookAndFeelContextMenu : public juce::ScalableLookAndFeel
{
public:
    LookAndFeelContextMenu();
    ~LookAndFeelContextMenu() override;

    // The 98 colours every instance applies, in order.
    static const ColourTable& getColourTable();

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;
    void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                    int& idealWidth, int& idealHeight) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeelContextMenu)
};
