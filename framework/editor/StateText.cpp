#include "framework/editor/StateText.h"

#include "framework/processor/ParamController.h"
#include "framework/processor/SettingsFiles.h"

#include <cmath>

namespace
{
    // Reads one parameter's text; false when it does not parse to a finite value.
    bool readValue (const Parameter& parameter, const juce::String& text, float& normalised)
    {
        double value = 0.0;

        if (! parameter.parseText (text, value) || ! std::isfinite (value))
            return false;

        // jlimit passes NaN through, hence the check above.
        value = juce::jlimit (parameter.getMinimum(), parameter.getMaximum(), value);
        normalised = parameter.valueToNormalised (value);

        if (! std::isfinite (normalised))
            return false;

        normalised = juce::jlimit (0.0f, 1.0f, normalised);
        return true;
    }
}

juce::String StateText::write (const ParamController& controller, const juce::String& tag)
{
    juce::XmlElement state (tag);
    controller.writeStateXml (state);

    juce::MemoryOutputStream out (256);
    state.writeTo (out, juce::XmlElement::TextFormat().singleLine().withoutHeader());
    return out.toUTF8();
}

std::optional<StateText::Pasted> StateText::read (const juce::String& text, const juce::String& tag,
                                                  const ParamController& controller)
{
    if (text.length() > maxPastedLength || text.contains ("<!"))
        return std::nullopt;

    // A code cut short on its way (a mail program truncating it) is refused whole; the reader
    // would take an unclosed element as it stands.
    const auto trimmed = text.trim();

    if (! trimmed.endsWithChar ('>'))
        return std::nullopt;

    // The settings files' reader: besides declarations it refuses malformed references, deep
    // nesting (the XML reader recurses per level) and text that is not UTF-8.
    const auto element = parseSettingsText (trimmed);

    if (element == nullptr || element->getTagName() != tag)
        return std::nullopt;

    Pasted pasted;
    const auto& parameters = controller.getManager();

    for (int i = 0; i < controller.getNumParameters(); ++i)
    {
        const auto& parameter = parameters.getParameterOrInvalid (i);

        if ((parameter.getFlags() & ParameterFlags::NotStored) != 0)
            continue;

        for (const auto& key : { parameter.getKey(), parameter.hasAlternativeKey() ? parameter.getAlternativeKey() : juce::String() })
        {
            float normalised = 0.0f;

            if (key.isNotEmpty() && element->hasAttribute (key)
                 && readValue (parameter, element->getStringAttribute (key), normalised))
            {
                pasted.values[i] = normalised;
                break;
            }
        }
    }

    if (pasted.values.empty())
        return std::nullopt;

    pasted.presetName = element->getStringAttribute (presetNameAttribute);
    return pasted;
}
