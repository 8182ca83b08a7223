#pragma once

#include "formats/aax/AaxInterface.h"

#include <functional>
#include <memory>

// A processor made as the AAX wrapper makes one, by the plug-in entry createProcessor: it runs
// as wrapperType_AAX, so it reads the AAX options of the settings file and adds what only the
// AAX module has.
std::unique_ptr<juce::AudioProcessor> createAaxProcessor (const std::function<juce::AudioProcessor*()>& createProcessor);

// The plug-in's description for an AAX host: names, category, page table, creators, meters and
// one component per channel configuration that both the host and the processor can run.
//
// A temporary processor is made by createAaxProcessor; it also reads the AAX options.
void describeAaxPlugin (aax::EffectDescriptor& descriptor,
                        const aax::HostFeatureInfo& host,
                        const std::function<juce::AudioProcessor*()>& createProcessor);
