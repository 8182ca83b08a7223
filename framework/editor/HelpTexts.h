#pragma once

#include <juce_core/juce_core.h>

// The texts of context help, by help id, from five sources consulted in order: the product's and
// the framework's built-in XML texts, the product's and the framework's built-in JSON texts, and
// the user's own help file. Every source that has an id replaces both title and description, so
// the last one wins: the user's file can change any built-in text or add ids.
//
// XML: root "helpResources", one child per id (tag = id, matched ignoring case) with the title in
// its attribute "title" and the description as its text. JSON: an object whose member "help" is
// an object holding, per id (exact case), an object with the strings "title" and "description".
struct HelpText
{
    juce::String title;             // empty when no source has the id
    juce::String description;
};

struct HelpSources
{
    std::unique_ptr<juce::XmlElement> productXml;       // "help_xml"
    std::unique_ptr<juce::XmlElement> defaultXml;       // "defaultHelp_xml"
    juce::var productJson;                              // "help_json"
    juce::var defaultJson;                              // "defaultHelp_json"
    juce::var userJson;                                 // the per-user help file

    // The four built-in sources from the embedded resources.
    void loadBuiltInTexts();

    HelpText find (const juce::String& id) const;
};

// The per-user help file: the product's name followed by "_help.json" in the per-user data folder.
juce::File getUserHelpFile (const juce::String& productName);

// The per-user help file is outside input (it may arrive in an imported data package), so it is
// refused before parsing when larger than this, nested deeper than this, not UTF-8 text, or
// ending before its outermost object or array is closed (the framework's parser recurses per
// level and could read past the end of such a text).
constexpr juce::int64 maxHelpFileBytes = 1024 * 1024;
constexpr int maxHelpFileNesting = 32;

// Reads and parses the per-user help file into result. A missing file, a folder or a file that
// cannot be opened is no error and leaves result empty; a refused or malformed file fails with a
// message for the user.
juce::Result readHelpFile (const juce::File& file, juce::var& result);

// Parses JSON text from outside with the refusals above (size excepted).
juce::Result parseOutsideJson (const char* data, size_t numBytes, juce::var& result);
