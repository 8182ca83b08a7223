#include "framework/editor/StateText.h"
#include "framework/processor/ParamController.h"
#include "framework/processor/SettingsFiles.h"
#include "product/dsp/WqxHalcyraAudioProcessor.h"
#include "support/FuzzSupport.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

// Feeds arbitrary text to the reader of pasted states, as a share code or the clipboard brings
// it. Besides crashes, hangs and sanitizer reports, it fails when an accepted paste carries a
// value that is not finite, lies outside its parameter's range or names no parameter.
using fuzz_support::failWith;

extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzz_support::useTemporaryDataFolder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static auto* processor = new WqxHalcyraAudioProcessor();   // lives for the whole run
    auto& controller = processor->getParamController();

    // The clipboard hands over text. JUCE's strings assume well-formed UTF-8 (made from anything
    // else they can lose their terminator), so only such text is a paste.
    const auto* bytes = reinterpret_cast<const char*> (data);

    if (! isWellFormedUtf8 (bytes, size))
        return 0;

    const auto text = juce::String::fromUTF8 (bytes, static_cast<int> (size));
    const auto pasted = StateText::read (text, processor->getStateTag(), controller);

    if (! pasted.has_value())
        return 0;

    if (pasted->values.empty())
        failWith ("an accepted paste names no parameter");

    for (const auto& [index, value] : pasted->values)
    {
        if (index < 0 || index >= controller.getNumParameters())
            failWith ("an accepted paste names a parameter that does not exist");

        if (! std::isfinite (value) || value < 0.0f || value > 1.0f)
            failWith ("an accepted paste carries a value outside its parameter's range");
    }

    return 0;
}
