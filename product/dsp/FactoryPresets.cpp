/*
 * Loads the embedded preset XML and turns each "preset" element into a name plus one value per
 * parameter slot. parseDocument yields the root element or null, and read walks the root's
 * children in document order, skipping other tags. Parameter texts come from the first "Quorvane"
 * child when one exists, and otherwise from the preset element's own attributes. Vector position
 * therefore follows document order.
 */
#include "product/dsp/FactoryPresets.h"

#include "resources/Resources.h"

namespace FactoryPresets
{
    std::unique_ptr<juce::XmlElement> parseDocument()
    {
        int size = 0;
        const char* data = lookupResource (resourceName, size);

        // Null also results when the text is not valid XML.
        if (data == nullptr || size <= 0)
            return {};

        return juce::XmlDocument::parse (juce::String::fromUTF8 (data, size));
    }

    std::vector<Preset> read (const juce::XmlElement& document, const ParamList& parameters)
    {
        std::vector<Preset> presets;

        for (auto* element : document.getChildIterator())
        {
            if (! element->getTagName().equalsIgnoreCase ("preset"))
                continue;

            const juce::XmlElement* source = element;

            for (auto* child : element->getChildIterator())
            {
                if (child->getTagName().equalsIgnoreCase ("Quorvane"))
                {
                    source = child;
                    break;
                }
            }

            Preset preset;
            preset.name = element->getStringAttribute ("_Name_");
            // Sized by parameter index, so values[i] matches getParameterOrInvalid (i).
            preset.values.resize ((size_t) parameters.size());

            for (int i = 0; i < parameters.size(); ++i)
            {
                const auto& p = parameters.getParameterOrInvalid (i);
                double v = p.getValue();

                // A text that does not parse leaves the parser's fallback, the current value.
                if (source->hasAttribute (p.getKey()))
                    p.parseText (source->getStringAttribute (p.getKey()), v);

                preset.values[(size_t) i] = v;
            }

            presets.push_back (std::move (preset));
        }

        return presets;
    }
}
