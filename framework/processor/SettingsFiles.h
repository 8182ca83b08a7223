#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Paths, last-write times and the guarded reading and atomic writing of the per-user XML files
// (the product's settings file with its presets, and "global.conf"). These files can be edited
// by the user and by other plug-ins, so everything read from them is treated as outside input.

// The text format of every settings and preset file: the standard declaration with encoding
// "UTF-8", CRLF line ends and attribute lines wrapped after 255 characters.
extern const juce::XmlElement::TextFormat configXmlFormat;

// Root element of every per-user settings file.
extern const char* const settingsRootTag;

// Files above this size are not read at all: no legitimate settings file comes near it, and
// parsing tens of megabytes on the message thread would stall the host.
constexpr juce::int64 maxSettingsFileBytes = 4 * 1024 * 1024;

// Element nesting beyond this depth is refused before parsing (the parser recurses per level).
constexpr int maxSettingsNestingDepth = 64;

// The per-user data folder shared by all of the maker's plug-ins, or a file or folder inside it
// when sub is not empty. An empty sub gives the folder itself, without a trailing separator.
juce::String getLocalDataPath (const juce::String& sub);

// Creates the per-user data folder when it is missing; false when it still is not there.
bool ensureDataFolder();

// Last-write time of a regular file in milliseconds since 1970 (sub-second resolution), 0 when
// the file is missing, unreadable or not a regular file.
juce::int64 getFileLastWriteTime (const juce::String& path);

// What identifies one written version of a file: its last-write time and its size. A missing
// file has time 0 and size 0.
struct FileStamp
{
    juce::int64 time = 0;
    juce::int64 size = 0;

    bool operator== (const FileStamp& other) const noexcept  { return time == other.time && size == other.size; }
    bool operator!= (const FileStamp& other) const noexcept  { return ! operator== (other); }
};

FileStamp getFileStamp (const juce::String& path);

// What was found in a settings file.
struct SettingsDocument
{
    enum class Status
    {
        noContent,  // missing, or empty apart from white space: nothing in it can be lost
        parsed,     // root holds the document element (its tag may be a foreign one)
        unusable    // present but refused or not parseable: must never be overwritten silently
    };

    Status status = Status::noContent;
    std::unique_ptr<juce::XmlElement> root;
};

// What readFileCapped found.
enum class CappedRead
{
    read,           // data holds the whole file
    tooLarge,       // the file is, or grew while it was read, larger than allowed
    cannotOpen      // the file could not be opened for reading
};

// Reads a whole file of at most maxBytes into data (emptied first), without ever holding more
// than one byte beyond the limit: a file that grows after its size was taken is refused too.
CappedRead readFileCapped (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data);

// Reads and parses a settings file. Files that are too large, nested too deeply, not
// well-formed UTF-8, or that hold a document type declaration, entity declarations, processing
// instructions besides the XML declaration or references that are not well-formed are refused
// (unusable) before parsing, so nothing in a file can make the parser read other files, expand
// entities, recurse deeply, loop forever or read past its text.
SettingsDocument readSettingsDocument (const juce::File& file);

// The same, for callers that only need the document element (null when there is none).
std::unique_ptr<juce::XmlElement> parseSettingsFile (const juce::File& file);

// True when the bytes are well-formed UTF-8 (no overlong forms, surrogates, code points above
// U+10FFFF or zero bytes). The framework's own check lets overlong forms through, and some of
// its string operations then write past their buffers, so outside text is checked with this.
bool isWellFormedUtf8 (const char* data, size_t numBytes) noexcept;

// True when every '&' in the text begins a reference that the framework's parser reads as
// written: a name closed by ';' (letters, digits, '_', ':', '-', '.' and characters beyond ASCII,
// not starting with a digit, '-' or '.'), or a character reference closed by ';' of 1 to 8
// hexadecimal or 1 to 12 decimal digits (the parser's limits) naming a code point other than 0,
// a surrogate or one beyond U+10FFFF. The parser misreads anything else, an empty reference even
// past the end of its text, so outside text is checked with this before it is parsed; comments
// and other parts the parser skips are checked too.
bool hasOnlyWellFormedReferences (const char* text) noexcept;

// Parses settings text with the same refusals as readSettingsDocument, and refuses text that
// is not well-formed UTF-8 or holds a reference that is not well-formed.
std::unique_ptr<juce::XmlElement> parseSettingsText (const juce::String& text);

// True when the element is a settings root ("Quorvane", compared ignoring case).
bool isSettingsRoot (const juce::XmlElement* element) noexcept;

// The first child element whose tag equals tag ignoring case; null for an empty tag. (JUCE's
// own lookups assert when the case differs, and other programs may write another case.)
juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, juce::StringRef tag) noexcept;

// Writes the element with configXmlFormat through a temporary file in the same folder that then
// replaces the target, so no reader ever sees a half-written file. When written is given it
// receives the new file's stamp (taken before the replacement, so it is the stamp of exactly
// this content). Returns false when anything failed; the target is then unchanged.
bool writeSettingsFile (const juce::XmlElement& root, const juce::File& file,
                        FileStamp* written = nullptr);

// Keeps a copy of a file that is about to be replaced although it could not be used, beside it
// under the name plus ".bad" (an older copy is replaced). Returns false when no copy could be
// made.
bool keepBackupCopy (const juce::File& file);
