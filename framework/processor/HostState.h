#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <optional>

// The host state: the blob of the state element, then the host's own switches.
//
// The blob is the four bytes "VC2!", a 32-bit little-endian count of the text bytes that follow,
// the state element as one line of XML with its declaration, and a zero byte (the framework's
// binary wrapping of an XML element). The switches follow as the four bytes "HFLG" and a 32-bit
// little-endian word whose bit 0 is the host's bypass; readers of the blob alone never look
// past its zero byte. The bypass belongs to the host, not to the product's state element, its
// presets or its settings, which keep leaving it out.
//
// The blob comes from hosts and from users' project files, so the reader treats it as outside
// input: it never reads past the data, refuses invalid UTF-8, document type and entity
// declarations, deep nesting and oversized text, and parses only from memory.
namespace HostState
{
    // "VC2!" read as a little-endian 32-bit number.
    constexpr juce::uint32 magic = 0x21324356;

    // Magic and count.
    constexpr int headerBytes = 8;

    // Texts above this size are refused unread; a real state is a few kilobytes.
    constexpr juce::int64 maxTextBytes = 4 * 1024 * 1024;

    // The switches' tag, "HFLG" read as a little-endian 32-bit number, and their size.
    constexpr juce::uint32 hostFlagsTag = 0x474c4648;
    constexpr int hostFlagsBytes = 8;

    // Wraps the element and appends the switches; the destination is replaced.
    void write (const juce::XmlElement& element, juce::MemoryBlock& destination, bool hostBypassed = false);

    // The host's bypass as saved after a blob, or nothing when the data hold no switches (a state
    // saved without them, or data that are no state).
    std::optional<bool> readHostBypass (const void* data, juce::int64 sizeInBytes);

    // The element of a blob, or null when the data are not a usable blob: null data, a size
    // of at most 8 (also a negative one), another magic, no text, a text that is not valid
    // UTF-8, that does not end with its element's closing '>' (data cut short) or that the
    // settings parser refuses. A count larger than the data is clipped to it.
    std::unique_ptr<juce::XmlElement> read (const void* data, juce::int64 sizeInBytes);
}

// A version text as a number for comparisons: the parts between dots (a part in double quotes
// is not split), each read as a number (0 when it is none), weighted 1, 0.001, 0.000001, ...
// "1.1.4" gives 1.001004 and an empty text 0.
double versionToNumber (const juce::String& version);
