#pragma once

#include "framework/processor/StandInEditor.h"
#include "product/dsp/WqxHalcyraAudioProcessor.h"

namespace product_test
{
    using processor_test::StandInEditor;

    // The product processor with the stand-in's factory, as the plug-in entry gives the editor's.
    class ProcessorWithEditor  : public WqxHalcyraAudioProcessor
    {
    public:
        ProcessorWithEditor()
            : WqxHalcyraAudioProcessor ([] (QuorvaneAudioProcessor& p) { return new StandInEditor (p); })
        {
        }
    };
}
