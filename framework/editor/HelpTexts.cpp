/*
 * Gathers help texts for an id from embedded XML and JSON resources and from the user's JSON help
 * file, and reads that file under limits on size, encoding and nesting. loadBuiltInTexts parses
 * the four embedded resources. find asks every source in a fixed order, and each hit overwrites
 * the one before, so the last source that holds the id wins: the user's JSON over the built-in
 * JSON, and the JSON over the XML. readHelpFile fills the result it is handed, which the overlay
 * gives as userJson.
 */
#include "framework/editor/HelpTexts.h"

#include "framework/processor/SettingsFiles.h"
#include "resources/Resources.h"

#include <cstring>

namespace
{
    juce::String embeddedText (const char* name)
    {
        int size = 0;
        // A resource that is not found gives empty text, which the callers turn into no XML or a
        // void var.
        const char* data = lookupResource (name, size);
        return data != nullptr ? juce::String::fromUTF8 (data, size) : juce::String();
    }

    juce::var parseEmbeddedJson (const char* name)
    {
        const auto text = embeddedText (name);
        return text.isNotEmpty() ? juce::JSON::parse (text) : juce::var();
    }

    bool findInXml (const juce::XmlElement* root, const juce::String& id, HelpText& text)
    {
        const auto* entry = root != nullptr ? findChildIgnoringCase (*root, id) : nullptr;

        if (entry == nullptr)
            return false;

        // An entry without a title attribute still counts as found; its placeholder title keeps
        // the tip showing, since the overlay hides the tip only for an empty title.
        text.title = entry->hasAttribute ("title") ? entry->getStringAttribute ("title")
                                                   : juce::String ("Warning: Missing headline");
        text.description = entry->getAllSubText();
        return true;
    }

    bool findInJson (const juce::var& source, const juce::String& id, HelpText& text)
    {
        const auto* root = source.getDynamicObject();
        // Only an object with a "help" object keyed by id matches; any other shape is not found
        // and leaves earlier findings in place.
        const auto* help = root != nullptr ? root->getProperty ("help").getDynamicObject() : nullptr;
        const auto* entry = help != nullptr ? help->getProperty (id).getDynamicObject() : nullptr;

        if (entry == nullptr)
            return false;

        text.title = entry->hasProperty ("title") ? entry->getProperty ("title").toString() : juce::String ("Error: title");
        text.description = entry->hasProperty ("description") ? entry->getProperty ("description").toString()
                                                              : juce::String ("Error: description");
        return true;
    }

    // Whether brackets outside strings nest deeper than the limit. Strings are delimited as the
    // parser delimits them (double or single quotes, a backslash escaping the next character), so
    // up to the point where the parser would fail, the depth counted here is the parser's.
    bool nestsDeeperThan (const char* data, size_t numBytes, int limit) noexcept
    {
        int depth = 0;
        char quote = 0;

        // Example: in {"a":"}"} the brace inside the string is skipped, so the depth peaks at 1.
        for (size_t i = 0; i < numBytes; ++i)
        {
            const char c = data[i];

            if (quote != 0)
            {
                // The backslash skips the next byte, so an escaped quote does not end the string.
                if (c == '\\')
                    ++i;
                else if (c == quote)
                    quote = 0;
            }
            else if (c == '"' || c == '\'')
            {
                quote = c;
            }
            else if (c == '{' || c == '[')
            {
                if (++depth > limit)
                    return true;
            }
            else if ((c == '}' || c == ']') && depth > 0)
            {
                // Closers without a matching opener are ignored, so the depth never drops below
                // zero.
                --depth;
            }
        }

        return false;
    }
}

void HelpSources::loadBuiltInTexts()
{
    productXml = juce::parseXML (embeddedText ("help_xml"));
    defaultXml = juce::parseXML (embeddedText ("defaultHelp_xml"));
    productJson = parseEmbeddedJson ("help_json");
    defaultJson = parseEmbeddedJson ("defaultHelp_json");
}

HelpText HelpSources::find (const juce::String& id) const
{
    HelpText text;

    // An empty id matches nothing; the empty texts make the overlay hide the tip.
    if (id.isEmpty())
        return text;

    findInXml (productXml.get(), id, text);
    findInXml (defaultXml.get(), id, text);

    for (const auto* source : { &productJson, &defaultJson, &userJson })
        findInJson (*source, id, text);

    return text;
}

juce::File getUserHelpFile (const juce::String& productName)
{
    return juce::File (getLocalDataPath (productName + "_help.json"));
}

juce::Result parseOutsideJson (const char* data, size_t numBytes, juce::var& result)
{
    // Cleared first, so every failure leaves result void.
    result = juce::var();

    if (! isWellFormedUtf8 (data, numBytes))
        return juce::Result::fail ("The help file is not UTF-8 text.");

    if (nestsDeeperThan (data, numBytes, maxHelpFileNesting))
        return juce::Result::fail ("The help file nests objects or arrays more than "
                                   + juce::String (maxHelpFileNesting) + " levels deep.");

    const auto text = juce::String::fromUTF8 (data, static_cast<int> (numBytes));
    // Example: "[1, -" ends in a minus sign and fails; " {}\n" trims to a closing brace and
    // passes; empty text gives 0 and goes to the parser.
    const auto lastCharacter = text.trimEnd().getLastCharacter();

    // Empty text parses as nothing. Otherwise a closing bracket must end it: the parser reads a
    // number after a minus sign without looking for the end of the text first.
    if (lastCharacter != 0 && lastCharacter != '}' && lastCharacter != ']')
        return juce::Result::fail ("The help file ends before its last object or array is closed.");

    return juce::JSON::parse (text, result);
}

juce::Result readHelpFile (const juce::File& file, juce::var& result)
{
    result = juce::var();

    // A missing file is not an error: the user simply has no help of their own.
    if (! file.existsAsFile())
        return juce::Result::ok();

    const auto tooLarge = juce::Result::fail ("The help file is larger than "
                                              + juce::String (maxHelpFileBytes / 1024) + " KB.");

    juce::MemoryBlock data;

    // A file over maxHelpFileBytes fails with the size message; one that exists but cannot be
    // opened is left out without an alert, like a missing file.
    switch (readFileCapped (file, maxHelpFileBytes, data))
    {
        case CappedRead::tooLarge:      return tooLarge;
        case CappedRead::cannotOpen:    return juce::Result::ok();
        case CappedRead::read:          break;
    }

    const auto* bytes = static_cast<const char*> (data.getData());
    size_t numBytes = data.getSize();

    // Editors on Windows like to start UTF-8 text with a byte-order mark.
    if (numBytes >= 3 && std::memcmp (bytes, "\xef\xbb\xbf", 3) == 0)
    {
        // The parser sees the text from its first character after the mark.
        bytes += 3;
        numBytes -= 3;
    }

    return parseOutsideJson (bytes, numBytes, result);
}
