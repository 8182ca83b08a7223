#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <optional>

class ParamController;

// The plug-in state as text, as the clipboard and share codes carry it: the state element with
// the parameters' display texts as attributes, on one line.
//
// Pasted text comes from other people (share codes travel by mail), so reading it trusts nothing:
// its length is capped, document type and entity declarations are refused before parsing (the
// XML reader would expand entities without limit), and every value goes through its parameter's
// own parser, must be finite and is clamped to the parameter's range.
namespace StateText
{
    // Longer text is refused unread; a state of this product takes a few kilobytes.
    constexpr int maxPastedLength = 64 * 1024;

    // The attribute a share code may carry to name a preset.
    constexpr const char* presetNameAttribute = "_preset_name";

    // The current values as one line of XML, without declaration.
    juce::String write (const ParamController& controller, const juce::String& tag);

    struct Pasted
    {
        std::map<int, float> values;        // parameter index -> normalised value
        juce::String presetName;            // as given, empty when absent
    };

    // Nothing when the text is not a state element named tag (compared exactly) that names at
    // least one parameter with a usable value. Attributes that name no parameter are ignored.
    std::optional<Pasted> read (const juce::String& text, const juce::String& tag, const ParamController& controller);
}
