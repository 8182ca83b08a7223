#include "framework/processor/SettingsFiles.h"

#include "platform/Platform.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

namespace
{
    juce::XmlElement::TextFormat makeConfigXmlFormat()
    {
        juce::XmlElement::TextFormat format;
        format.addDefaultHeader = true;
        format.customEncoding = "UTF-8";
        format.newLineChars = "\r\n";
        format.lineWrapLength = 255;
        return format;
    }

    bool startsWith (const char* p, const char* prefix) noexcept
    {
        return std::strncmp (p, prefix, std::strlen (prefix)) == 0;
    }

    // Moves p just past the next occurrence of end, or to the terminating zero.
    void skipPast (const char*& p, const char* end) noexcept
    {
        if (const char* found = std::strstr (p, end))
            p = found + std::strlen (end);
        else
            p += std::strlen (p);
    }

    // The framework's parser loops forever on a processing instruction followed by text inside
    // an element; these files hold none but the XML declaration at the start.
    bool hasProcessingInstructionAfterDeclaration (const char* p) noexcept
    {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n')
            ++p;

        if (startsWith (p, "<?xml"))
        {
            const char* end = std::strstr (p, "?>");

            if (end == nullptr)
                return true;

            p = end + 2;
        }

        return std::strstr (p, "<?") != nullptr;
    }

    // A quick scan of the element structure. It never counts less depth than the parser would
    // reach: it skips exactly what the parser skips (comments, CDATA, processing instructions,
    // quoted attribute values) and counts every other start tag that is not closed by "/>".
    bool nestsTooDeeply (const char* p, int limit) noexcept
    {
        int depth = 0;

        while (*p != 0)
        {
            if (*p++ != '<')
                continue;

            if (startsWith (p, "!--"))
            {
                skipPast (p, "-->");
            }
            else if (startsWith (p, "![CDATA["))
            {
                skipPast (p, "]]>");
            }
            else if (*p == '?')
            {
                skipPast (p, "?>");
            }
            else if (*p == '/')
            {
                depth = std::max (0, depth - 1);
                skipPast (p, ">");
            }
            else if (*p != '!')
            {
                char quote = 0, last = 0;

                for (; *p != 0; ++p)
                {
                    const char c = *p;

                    if (quote != 0)
                    {
                        if (c == quote)
                            quote = 0;
                    }
                    else if (c == '"' || c == '\'')
                    {
                        quote = c;
                    }
                    else if (c == '>')
                    {
                        ++p;
                        break;
                    }

                    if (! juce::CharacterFunctions::isWhitespace (c))
                        last = c;
                }

                if (last != '/' && ++depth > limit)
                    return true;
            }
        }

        return false;
    }

    bool isReferenceNameStart (unsigned char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
    }

    bool isReferenceNameCharacter (unsigned char c) noexcept
    {
        return isReferenceNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.';
    }

    // The text just after the reference that follows an '&' at p[-1], or null when the
    // reference is not well-formed.
    const char* skipReference (const char* p) noexcept
    {
        if (*p != '#')
        {
            if (! isReferenceNameStart ((unsigned char) *p))
                return nullptr;

            do
                ++p;
            while (isReferenceNameCharacter ((unsigned char) *p));

            return *p == ';' ? p + 1 : nullptr;
        }

        const bool hexadecimal = p[1] == 'x' || p[1] == 'X';
        p += hexadecimal ? 2 : 1;

        const int base = hexadecimal ? 16 : 10;
        const int maxDigits = hexadecimal ? 8 : 12;
        juce::uint64 codePoint = 0;
        int digits = 0;

        for (; *p != ';'; ++p)
        {
            const int digit = hexadecimal ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p)
                                          : (*p >= '0' && *p <= '9' ? *p - '0' : -1);

            if (digit < 0 || ++digits > maxDigits)
                return nullptr;

            codePoint = codePoint * (juce::uint64) base + (juce::uint64) digit;
        }

        if (digits == 0 || codePoint == 0 || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return nullptr;

        return p + 1;
    }

    // Only plain files are opened: opening a named pipe or a device for reading could block.
    bool isRegularFile (const juce::File& file)
    {
        std::error_code error;
        return std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toStdString()), error);
    }

    bool isOnlyWhiteSpace (const juce::MemoryBlock& data) noexcept
    {
        const auto* bytes = static_cast<const char*> (data.getData());

        return std::all_of (bytes, bytes + data.getSize(),
                            [] (char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
    }
}

const juce::XmlElement::TextFormat configXmlFormat = makeConfigXmlFormat();

const char* const settingsRootTag = "Quorvane";

juce::String getLocalDataPath (const juce::String& sub)
{
    const auto root = platform::userDataFolder();
    const juce::File folder (juce::String::fromUTF8 (root.data(), (int) root.size()));

    return sub.isEmpty() ? folder.getFullPathName()
                         : folder.getChildFile (sub).getFullPathName();
}

bool ensureDataFolder()
{
    const juce::File folder (getLocalDataPath ({}));

    if (! folder.isDirectory())
        folder.createDirectory();

    return folder.isDirectory();
}

juce::int64 getFileLastWriteTime (const juce::String& path)
{
    return platform::fileLastWriteTimeMs (path.toStdString());
}

FileStamp getFileStamp (const juce::String& path)
{
    FileStamp stamp;
    stamp.time = getFileLastWriteTime (path);

    if (stamp.time != 0)
        stamp.size = juce::File (path).getSize();

    return stamp;
}

bool isWellFormedUtf8 (const char* data, size_t numBytes) noexcept
{
    const auto* p = reinterpret_cast<const unsigned char*> (data);
    const auto* const end = p + numBytes;

    while (p < end)
    {
        const unsigned char c = *p++;

        if (c == 0)
            return false;

        if (c < 0x80)
            continue;

        int extra = 0;
        juce::uint32 codePoint = 0, minimum = 0;

        if (c >= 0xc2 && c <= 0xdf)      { extra = 1; codePoint = c & 0x1fu; minimum = 0x80; }
        else if (c >= 0xe0 && c <= 0xef) { extra = 2; codePoint = c & 0x0fu; minimum = 0x800; }
        else if (c >= 0xf0 && c <= 0xf4) { extra = 3; codePoint = c & 0x07u; minimum = 0x10000; }
        else                             return false;

        if (end - p < extra)
            return false;

        for (int i = 0; i < extra; ++i)
        {
            if ((p[i] & 0xc0) != 0x80)
                return false;

            codePoint = (codePoint << 6) | (p[i] & 0x3fu);
        }

        p += extra;

        if (codePoint < minimum || codePoint > 0x10ffff || (codePoint >= 0xd800 && codePoint <= 0xdfff))
            return false;
    }

    return true;
}

bool hasOnlyWellFormedReferences (const char* text) noexcept
{
    for (const char* p = std::strchr (text, '&'); p != nullptr; p = std::strchr (p, '&'))
        if ((p = skipReference (p + 1)) == nullptr)
            return false;

    return true;
}

std::unique_ptr<juce::XmlElement> parseSettingsText (const juce::String& text)
{
    if ((juce::int64) text.getNumBytesAsUTF8() > maxSettingsFileBytes)
        return {};

    if (! isWellFormedUtf8 (text.toRawUTF8(), text.getNumBytesAsUTF8()))
        return {};

    // A document type declaration is the only way to declare entities or name outside files;
    // settings files never need one, so such a document is refused as a whole.
    if (text.containsIgnoreCase ("<!DOCTYPE") || text.containsIgnoreCase ("<!ENTITY"))
        return {};

    if (nestsTooDeeply (text.toRawUTF8(), maxSettingsNestingDepth))
        return {};

    if (hasProcessingInstructionAfterDeclaration (text.toRawUTF8()))
        return {};

    if (! hasOnlyWellFormedReferences (text.toRawUTF8()))
        return {};

    // Parsed from text, so the document has no input source and can never open another file.
    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

CappedRead readFileCapped (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data)
{
    data.reset();

    if (file.getSize() > maxBytes)
        return CappedRead::tooLarge;

    {
        juce::FileInputStream in (file);

        if (! in.openedOk())
            return CappedRead::cannotOpen;

        // Read at most one byte more than allowed, in case the file grew since the size check.
        in.readIntoMemoryBlock (data, (ssize_t) maxBytes + 1);
    }

    if ((juce::int64) data.getSize() > maxBytes)
        return CappedRead::tooLarge;

    return CappedRead::read;
}

SettingsDocument readSettingsDocument (const juce::File& file)
{
    SettingsDocument result;

    if (! file.exists())
        return result;

    result.status = SettingsDocument::Status::unusable;

    juce::MemoryBlock data;

    if (! isRegularFile (file) || readFileCapped (file, maxSettingsFileBytes, data) != CappedRead::read)
        return result;

    if (isOnlyWhiteSpace (data))
    {
        result.status = SettingsDocument::Status::noContent;
        return result;
    }

    // Handles the UTF-8 and UTF-16 byte-order marks; invalid UTF-8 is read as Windows-1252.
    const auto text = juce::String::createStringFromData (data.getData(), (int) data.getSize());

    if (auto root = parseSettingsText (text))
    {
        result.status = SettingsDocument::Status::parsed;
        result.root = std::move (root);
    }

    return result;
}

std::unique_ptr<juce::XmlElement> parseSettingsFile (const juce::File& file)
{
    return readSettingsDocument (file).root;
}

bool isSettingsRoot (const juce::XmlElement* element) noexcept
{
    return element != nullptr && element->getTagName().equalsIgnoreCase (settingsRootTag);
}

juce::XmlElement* findChildIgnoringCase (const juce::XmlElement& parent, juce::StringRef tag) noexcept
{
    if (tag.isEmpty())
        return nullptr;

    for (auto* child : parent.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}

bool writeSettingsFile (const juce::XmlElement& root, const juce::File& file, FileStamp* written)
{
    juce::TemporaryFile temporary (file);

    {
        juce::FileOutputStream out (temporary.getFile());

        if (! out.openedOk())
            return false;

        root.writeTo (out, configXmlFormat);
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    // The rename keeps the file's time and size, so this is the stamp the target will have.
    const auto stamp = getFileStamp (temporary.getFile().getFullPathName());

    if (! temporary.overwriteTargetFileWithTemporary())
        return false;

    if (written != nullptr)
        *written = stamp;

    return true;
}

bool keepBackupCopy (const juce::File& file)
{
    return file.copyFileTo (file.getSiblingFile (file.getFileName() + ".bad"));
}
