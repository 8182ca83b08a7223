/*
 * Checks the embedded-resource lookup. resourceNameHash folds a name's bytes as h = 31h + signed
 * byte in unsigned arithmetic, and lookupResource maps a name through that hash to a data pointer
 * and a size. The tests pin known hashes and check that every font is found with a size that
 * excludes a trailing zero byte. They also check that unknown, empty and null names give nullptr
 * and size 0, that a colliding name finds the same data, that the images decode at their expected
 * sizes, and that the icon font is embedded but not reachable by name.
 */
#include "resources/Resources.h"

#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
    // Java's String.hashCode gives the same values for ASCII names, computed independently.
    struct HashCase
    {
        const char* name;
        unsigned int hash;
    };

    constexpr HashCase hashCases[] {
        { "presets_xml", 0xc1329eccu },
        { "help_json", 0x4d503726u },
        { "defaultHelp_json", 0xb944f9e5u },
        { "help_xml", 0xd0f24619u },
        { "defaultHelp_xml", 0x480aaf7au },
        { "VelunorageLineShader_shader", 0x78c99f65u },
        { "HandleShader_shader", 0x97140c17u },
        { "RulerShader_shader", 0x7f13a449u },
        { "authors_txt", 0x2b929df9u },
    };
}

TEST (ResourcesTest, NameHashIsThirtyOneFoldOverSignedBytes)
{
    for (const auto& c : hashCases)
        EXPECT_EQ (resourceNameHash (c.name), c.hash) << c.name;

    // Bytes above 127 count as negative.
    EXPECT_EQ (resourceNameHash ("\xc3\xa9"), static_cast<unsigned int> (-61 * 31 + -87));
}

TEST (ResourcesTest, FindsEveryFontByNameWithSizeExcludingTrailingZero)
{
    const struct
    {
        const char* name;
        const char* data;
        int size;
    } fonts[] {
        { "opensanslightwebfont_ttf", BinaryData::opensanslightwebfont_ttf, BinaryData::opensanslightwebfont_ttfSize },
        { "opensanslightitalicwebfont_ttf", BinaryData::opensanslightitalicwebfont_ttf, BinaryData::opensanslightitalicwebfont_ttfSize },
        { "opensansregularwebfont_ttf", BinaryData::opensansregularwebfont_ttf, BinaryData::opensansregularwebfont_ttfSize },
        { "opensansitalicwebfont_ttf", BinaryData::opensansitalicwebfont_ttf, BinaryData::opensansitalicwebfont_ttfSize },
        { "opensanssemiboldwebfont_ttf", BinaryData::opensanssemiboldwebfont_ttf, BinaryData::opensanssemiboldwebfont_ttfSize },
        { "opensanssemibolditalicwebfont_ttf", BinaryData::opensanssemibolditalicwebfont_ttf, BinaryData::opensanssemibolditalicwebfont_ttfSize },
        { "opensansboldwebfont_ttf", BinaryData::opensansboldwebfont_ttf, BinaryData::opensansboldwebfont_ttfSize },
        { "opensansbolditalicwebfont_ttf", BinaryData::opensansbolditalicwebfont_ttf, BinaryData::opensansbolditalicwebfont_ttfSize },
        { "opensansextraboldwebfont_ttf", BinaryData::opensansextraboldwebfont_ttf, BinaryData::opensansextraboldwebfont_ttfSize },
        { "opensansextrabolditalicwebfont_ttf", BinaryData::opensansextrabolditalicwebfont_ttf, BinaryData::opensansextrabolditalicwebfont_ttfSize },
    };

    for (const auto& f : fonts)
    {
        // Preset to -1, so a lookup that left the size untouched would fail the size check.
        int size = -1;
        const char* data = lookupResource (f.name, size);
        // The lookup returns the embedded BinaryData pointer itself; ASSERT ends the case before
        // any data is read through a wrong pointer.
        ASSERT_EQ (data, f.data) << f.name;
        EXPECT_EQ (size, f.size) << f.name;
        EXPECT_GT (size, 50000) << f.name;
        // The reported size excludes a zero byte stored just past the data.
        EXPECT_EQ (data[size], 0) << f.name;
        // TrueType files start with the version 1.0 tag.
        EXPECT_EQ (std::memcmp (data, "\x00\x01\x00\x00", 4), 0) << f.name;
    }
}

TEST (ResourcesTest, UnknownNullAndEmptyNamesFindNothing)
{
    for (const char* name : { "authors_txt", "", static_cast<const char*> (nullptr), "presets_xmlx" })
    {
        // Preset to 123 to show that a failed lookup resets the size to 0; authors_txt, though its
        // hash is pinned above, is among the names that find nothing.
        int size = 123;
        EXPECT_EQ (lookupResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }
}

TEST (ResourcesTest, ADifferentNameWithTheSameHashFindsTheSameResource)
{
    // Build a colliding name: change the last two bytes so the hash stays the same.
    std::string other = "mask_png";
    // With h = 31h + b, raising the second-to-last byte by 1 adds 31 before the last step, and
    // lowering the last byte by 31 takes it away again, turning "mask_png" into "mask_poH".
    other[other.size() - 2] = static_cast<char> (other[other.size() - 2] + 1);
    other[other.size() - 1] = static_cast<char> (other[other.size() - 1] - 31);
    ASSERT_EQ (resourceNameHash (other.c_str()), resourceNameHash ("mask_png"));

    int size = 0, otherSize = 0;
    // Lookup does not tell the two names apart, so both return the same pointer and size.
    EXPECT_EQ (lookupResource (other.c_str(), otherSize), lookupResource ("mask_png", size));
    EXPECT_EQ (otherSize, size);
    EXPECT_GT (size, 0);
}

TEST (ResourcesTest, ImagesDecodeAtTheirSizes)
{
    const struct
    {
        const char* name;
        int width, height;
    } images[] { { "Knob_Metallic_Highlight_png", 200, 200 }, { "Knob_Noise_png", 800, 800 }, { "mask_png", 50, 50 } };

    for (const auto& i : images)
    {
        int size = 0;
        const char* data = lookupResource (i.name, size);
        ASSERT_NE (data, nullptr) << i.name;
        // Decoded from memory with JUCE's format detection, using the size the lookup reported.
        const auto image = juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
        ASSERT_TRUE (image.isValid()) << i.name;
        EXPECT_EQ (image.getWidth(), i.width);
        EXPECT_EQ (image.getHeight(), i.height);
        EXPECT_TRUE (image.hasAlphaChannel());
    }
}

TEST (ResourcesTest, IconFontIsAnOpenTypeCffFontOutsideTheNamedSet)
{
    // OTTO is the OpenType tag for CFF outlines; the data carries the same trailing zero as the
    // fonts, yet no name reaches it through lookupResource.
    EXPECT_EQ (std::memcmp (BinaryData::fontAwesome_otf, "OTTO", 4), 0);
    EXPECT_EQ (BinaryData::fontAwesome_otf[BinaryData::fontAwesome_otfSize], 0);

    int size = 0;
    EXPECT_EQ (lookupResource ("fontAwesome_otf", size), nullptr);
}
