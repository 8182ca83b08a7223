#include "framework/lookandfeel/Palette.h"

#include <gtest/gtest.h>

TEST (PaletteTest, ConstantsAndDerivedColoursHaveTheirValues)
{
    const struct
    {
        const juce::Colour& colour;
        juce::uint32 expected;
    } cases[] {
        { colourBlack, 0xff000000 },
        { colourWhite, 0xffffffff },
        { colourDark, 0xff141414 },
        { colourAccent, 0xff99ccff },
        { colourGreenYellow, 0xffadff2f },
        // Hue 0.5833 turned by half and by a quarter turn: 30° and 300°, same saturation and
        // brightness (0.4 and 1).
        { colourAccentOpposite, 0xffffcc99 },
        { colourAccentQuarter, 0xffff99ff },
        // White has no saturation to reduce.
        { colourLabelText, 0xffffffff },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.colour.getARGB(), c.expected) << juce::String::toHexString (c.expected);
}
