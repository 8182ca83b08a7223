#include "TestProcessor.h"

// The test processor as a plug-in module, for tests that load it as hosts do.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new processor_test::TestProcessor();
}
