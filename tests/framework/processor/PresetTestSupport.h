#pragma once

#include "framework/processor/BooleanParameter.h"
#include "framework/processor/DecibelParameter.h"
#include "framework/processor/DiscreteParameter.h"
#include "framework/processor/FrequencyParameter.h"
#include "framework/processor/LogParameter.h"
#include "framework/processor/ParamManager.h"
#include "framework/processor/SettingsFiles.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

// A small product for the preset, undo and controller tests: one parameter of each kind, a
// parameter that is never stored (the bypass) and one that never enters the undo history.
namespace preset_test
{
    enum Index
    {
        freq = 0,       // "freq|frequency", 20 .. 20000 Hz, default 1000
        gain,           // dB, -18 .. 6, default 0
        bw,             // plain, 0.1 .. 10, precision 2, default 1
        shape,          // choice of four
        timing,         // logarithmic, 1 .. 100 ms, default 10
        analyserIn,     // switch, no undo, not automatable
        masterBypass,   // switch, bypass, not stored, no undo
        parameterCount
    };

    inline constexpr const char* settingsFileName = "WQX Velunor.conf";

    inline void addParameters (ParamManager& m)
    {
        m.setParameter (freq, std::make_unique<FrequencyParameter> ("freq|frequency", "Frequency", 20.0, 20000.0, 1000.0, ""));
        m.setParameter (gain, std::make_unique<DecibelParameter> ("gain", "Gain", "dB", -18.0, 6.0, 0.0, ""));
        m.setParameter (bw, std::make_unique<Parameter> ("bw", "Bandwidth", "", 0.1, 10.0, 1.0, 2, "", 0));
        m.setParameter (shape, std::make_unique<DiscreteParameter> ("shape", "Shape", "", 0, 3, 0,
                                                                   "Bell|Low Shelf|High Shelf|Flat Top", 0));
        m.setParameter (timing, std::make_unique<LogParameter> ("timing", "Timing", "ms", 1.0, 100.0, 10.0, 1, ""));
        m.setParameter (analyserIn, std::make_unique<BooleanParameter> ("analyserIn", "Analyser In", "", true, "Off|On",
                                                                        ParameterFlags::NotAutomatable | ParameterFlags::NoUndo));
        m.setParameter (masterBypass, std::make_unique<BooleanParameter> ("MasterBypass", "Master Bypass", "", false, "Off|On",
                                                                          ParameterFlags::Bypass | ParameterFlags::NotStored
                                                                            | ParameterFlags::NoUndo));
    }

    // Factory presets 1 ("Default", which keeps the construction defaults but for gain), 2
    // and 3, in the factory document's form: names on the preset, values on a "Quorvane" child.
    inline std::unique_ptr<juce::XmlElement> factoryDocument()
    {
        return juce::parseXML (R"(<presets>
  <preset _Name_="Default"><Quorvane freq="1000" gain="-1.0" bw="1.00" shape="Bell" timing="10.0" analyserIn="On"/></preset>
  <preset _Name_="Bright"><Quorvane freq="4.0 kHz" gain="3.0" bw="2.50" shape="High Shelf" timing="20.0" analyserIn="On"/></preset>
  <preset _Name_="Dark"><Quorvane freq="200" gain="-6.0" bw="0.50" shape="Low Shelf" timing="50.0" analyserIn="Off"/></preset>
</presets>)");
    }

    // 17 factory slots (three of them from the document) and 30 user slots.
    inline std::unique_ptr<ParamManager> makeManager (bool withFactoryPresets = true)
    {
        auto m = std::make_unique<ParamManager> (parameterCount);
        addParameters (*m);
        m->initialisePresets();

        if (withFactoryPresets)
        {
            const auto doc = factoryDocument();
            m->setFactoryPresets (doc.get());
        }

        return m;
    }

    inline Parameter& param (ParamManager& m, int index)     { return m.getParameterOrInvalid (index); }

    inline juce::File settingsFile()
    {
        return juce::File (getLocalDataPath (settingsFileName));
    }

    inline std::string readBytes (const juce::File& file)
    {
        std::ifstream in (file.getFullPathName().toStdString(), std::ios::binary);
        return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
    }

    inline void writeBytes (const juce::File& file, const std::string& bytes)
    {
        std::ofstream (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc) << bytes;
    }

    inline std::unique_ptr<juce::XmlElement> readSettings()
    {
        return juce::parseXML (settingsFile());
    }

    // The first "preset" element with the given "_No_" text.
    inline juce::XmlElement* findStoredPreset (juce::XmlElement& root, const juce::String& number)
    {
        if (auto* presets = root.getChildByName ("presets"))
            for (auto* e : presets->getChildIterator())
                if (e->getStringAttribute ("_No_") == number)
                    return e;

        return nullptr;
    }
}
