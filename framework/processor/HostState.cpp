/*
 * Writes and reads the host state. write wraps a state element with the framework's binary XML
 * wrapper and appends the bypass switches. readHostBypass and read each check the header
 * themselves and walk the same layout from the raw bytes, so either can be called alone on any
 * data. read hands the recovered text to parseSettingsText. versionToNumber turns dotted version
 * texts into comparable numbers through NumberText.
 */
#include "framework/processor/HostState.h"

#include "framework/processor/NumberText.h"
#include "framework/processor/SettingsFiles.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

namespace HostState
{
    void write (const juce::XmlElement& element, juce::MemoryBlock& destination, bool hostBypassed)
    {
        // Emptied first, so the wrapped element starts at byte 0 and the switches land right after
        // its zero byte.
        destination.reset();
        juce::AudioProcessor::copyXmlToBinary (element, destination);

        // true appends to the block instead of overwriting it; the stream writes ints
        // little-endian, the order readHostBypass expects.
        juce::MemoryOutputStream flags (destination, true);
        flags.writeInt ((int) hostFlagsTag);
        // The whole word is 0 or 1; the reader tests only bit 0.
        flags.writeInt (hostBypassed ? 1 : 0);
    }

    std::optional<bool> readHostBypass (const void* data, juce::int64 sizeInBytes)
    {
        // A size of exactly 8 is a header with no text, so it cannot hold switches either.
        if (data == nullptr || sizeInBytes <= headerBytes)
            return {};

        const auto* bytes = static_cast<const char*> (data);

        if (juce::ByteOrder::littleEndianInt (bytes) != magic)
            return {};

        // The switches start right after the blob's zero byte.
        const auto blobEnd = headerBytes + static_cast<juce::int64> (juce::ByteOrder::littleEndianInt (bytes + 4));

        // With a count of 100, blobEnd is 108: the zero byte sits at 108 and the switches fill 109
        // to 116, so at least 117 bytes are needed. The size test comes first, so bytes[blobEnd]
        // is never read past the data; a count larger than the data makes the difference negative
        // and is refused.
        if (sizeInBytes - blobEnd < 1 + hostFlagsBytes || bytes[blobEnd] != 0)
            return {};

        const char* const flags = bytes + blobEnd + 1;

        if (juce::ByteOrder::littleEndianInt (flags) != hostFlagsTag)
            return {};

        // Other bits of the word are ignored.
        return (juce::ByteOrder::littleEndianInt (flags + 4) & 1) != 0;
    }

    std::unique_ptr<juce::XmlElement> read (const void* data, juce::int64 sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= headerBytes)
            return {};

        const auto* bytes = static_cast<const char*> (data);

        if (juce::ByteOrder::littleEndianInt (bytes) != magic)
            return {};

        const auto count = static_cast<juce::int64> (juce::ByteOrder::littleEndianInt (bytes + 4));
        // The count is unsigned in the data, so length is never negative; it is 0 only when the
        // count is 0.
        const auto length = std::min (count, sizeInBytes - headerBytes);

        if (length <= 0 || length > maxTextBytes)
            return {};

        // The text ends at the first zero byte (the blob's own terminator).
        const char* const start = bytes + headerBytes;
        // The search is bounded by length, so text with no zero byte is taken up to the clipped
        // length.
        const auto textBytes = static_cast<size_t> (std::find (start, start + length, '\0') - start);

        if (textBytes == 0 || ! isWellFormedUtf8 (start, textBytes))
            return {};

        // Built only from the range that passed the UTF-8 check.
        const juce::String xml (juce::CharPointer_UTF8 (start), juce::CharPointer_UTF8 (start + textBytes));

        // The parser accepts an element cut off inside its tag; a text that was cut short is
        // no state at all.
        if (! xml.trimEnd().endsWithChar ('>'))
            return {};

        return parseSettingsText (xml);
    }
}

// Each part weighs a thousandth of the one before, so a part of 1000 or more spills into the place
// before it: "1.1000" gives 2.
double versionToNumber (const juce::String& version)
{
    juce::StringArray parts;
    parts.addTokens (version, ".", "\"");

    double result = 0.0, weight = 1.0;

    for (const auto& part : parts)
    {
        double value = 0.0;

        // A part with no leading number, such as "beta", counts as 0; "2rc1" reads as 2 because
        // trailing text is ignored.
        if (! NumberText::parseLeadingNumber (part.unquoted(), value))
            value = 0.0;

        result += value * weight;
        weight *= 0.001;
    }

    return result;
}
