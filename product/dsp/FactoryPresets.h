#pragma once

#include "framework/processor/ParamList.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

// The factory presets, shipped as the embedded text "presets_xml": a root "presets" with one
// "preset" element per factory preset in bank order, its name in "_Name_" and the parameter
// texts as attributes of one child "Quorvane".
namespace FactoryPresets
{
    constexpr const char* resourceName = "presets_xml";
    constexpr int count = 17;

    // The parsed document; null when the resource is missing or does not parse.
    std::unique_ptr<juce::XmlElement> parseDocument();

    // One preset's name and one plain value per parameter slot, by index.
    struct Preset
    {
        juce::String name;
        std::vector<double> values;
    };

    // Reads every "preset" child of the document in order, as the preset bank reads a list: each
    // attribute named by a parameter's key goes through that parameter's own text parser; a
    // parameter the preset does not mention, or whose text does not parse, keeps its current value.
    std::vector<Preset> read (const juce::XmlElement& document, const ParamList& parameters);
}
