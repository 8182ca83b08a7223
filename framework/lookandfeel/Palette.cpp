#include "framework/lookandfeel/Palette.h"

// Defined in one unit, so the derived colours are computed after the constants they come from.
const juce::Colour colourBlack (0xff000000);
const juce::Colour colourWhite (0xffffffff);
const juce::Colour colourDark (0xff141414);
const juce::Colour colourAccent (0xff99ccff);
const juce::Colour colourGreenYellow (0xffadff2f);
const juce::Colour colourAccentOpposite = colourAccent.withRotatedHue (0.5f);
const juce::Colour colourAccentQuarter = colourAccent.withRotatedHue (0.25f);
const juce::Colour colourLabelText = colourWhite.withMultipliedSaturation (0.7f);
