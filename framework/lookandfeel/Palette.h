#pragma once

#include <juce_graphics/juce_graphics.h>

// The few colours that several looks, the editors and the display must agree on. Fixed at module
// load and never written afterwards, so any thread may read them.
extern const juce::Colour colourBlack;
extern const juce::Colour colourWhite;
extern const juce::Colour colourDark;
extern const juce::Colour colourAccent;
extern const juce::Colour colourGreenYellow;
extern const juce::Colour colourAccentOpposite;   // the accent with its hue turned half a turn
extern const juce::Colour colourAccentQuarter;    // the accent with its hue turned a quarter turn
extern const juce::Colour colourLabelText;
