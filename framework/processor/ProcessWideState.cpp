/*
 * Defines the shared instance, editor and settings-file state and its locks, with one definition
 * of each for the whole module.
 */
#include "framework/processor/ProcessWideState.h"

std::set<QuorvaneAudioProcessor*> instanceRegistry;
juce::CriticalSection instanceRegistryLock;

juce::CriticalSection fontSetLock;

std::unique_ptr<juce::XmlElement> configXml;
juce::CriticalSection configLock;
std::atomic<int> configChangeCount { 0 };
// Zero until the first load or own write records a time.
juce::int64 configFileTime = 0;

juce::CriticalSection presetLock;

std::atomic<bool> aaxForceOldStepMode { false };
std::atomic<bool> aaxUseLegacyPluginId { false };

std::set<QuorvaneEditor*> liveEditors;
juce::CriticalSection liveEditorsLock;
