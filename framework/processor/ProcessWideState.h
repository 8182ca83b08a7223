#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>
#include <set>

class QuorvaneAudioProcessor;
class QuorvaneEditor;

//==============================================================================
// The state that every plug-in instance of a module shares, and the locks that guard it.
//
// Lock order, for the whole process: a thread holding one of these locks takes only locks
// further down the list, never one above it.
//
//   0. JUCE's message-manager lock  the message thread works as if it held it; a url thread
//                                   (AsyncUrl) takes it to call its listeners, and the OpenGL
//                                   rendering thread to paint components
//   1. HandoverPoller's lock        one per module: the message thread's poll of what audio
//                                   threads handed over
//   2. a processor's handoverLock   serialises the threads that apply a handed-over program
//   3. instanceRegistryLock         the live instances and their names
//   4. fontSetLock                  the embedded font set; only the last instance's destruction
//                                   takes it inside 3, and releases it before 5
//   5. configLock                   the cached settings file
//   6. a ParamController's lock     one instance's presets, undo and A/B states; never held
//                                   together with 5
//   7. presetLock                   every read-modify-write of the settings file
//   8. a display's plot lock        OpenGLPlot: the message thread's changes and the rendering
//                                   thread's frames
//
// Leaves, under which nothing of this list is taken: liveEditorsLock, ProcessWideCleanup's list
// lock, DataInterface's replyLock, AsyncUrl's stream lock, a display's lock of its handle copy,
// and the engine's own locks (the analysers', in the order their class gives, and the FFT
// planner's).
//
// The audio callback lock (JUCE's, one per processor) stands apart: a thread waits for it only
// while holding none of 1 to 8 (prepareToPlay's updateAllParameters); with any of them held it
// only tries it, and while audio runs no thread but the audio thread takes it at all. Under it
// run the engine and the copying of the editor's data; no lock of 1 to 8 is taken there, so no
// settings file is read or written under a lock the audio thread takes.
//
// Each open editor has a frame thread, which waits for the message thread while holding no lock.

//==============================================================================
// Every live processor of this module, from the end of its construction to the start of its
// destruction; the set and every instance's name are guarded by instanceRegistryLock.
extern std::set<QuorvaneAudioProcessor*> instanceRegistry;
extern juce::CriticalSection instanceRegistryLock;

// Guards the making and deleting of the embedded font set (framework/lookandfeel), which the
// last instance to go deletes.
extern juce::CriticalSection fontSetLock;

// The cached root element of the product's settings file; null until first loaded, while the
// file cannot be used, and after the last processor released it. Guarded by configLock, as are
// configFileTime and every change of configChangeCount.
extern std::unique_ptr<juce::XmlElement> configXml;
extern juce::CriticalSection configLock;

// Counts successful loads and writes of the settings file; open editors watch it.
extern std::atomic<int> configChangeCount;

// Last-write time (ms since 1970) of the settings file as of the last load or own write.
extern juce::int64 configFileTime;

// Guards the replacement of configXml by a load and every read-modify-write of the settings
// file (the store's own writes and the preset operations).
extern juce::CriticalSection presetLock;

// The AAX module's compatibility options, read from the settings file by every processor made
// by the AAX wrapper: report stepped parameters as continuous; register the legacy identifier.
// The AAX registration and description (formats/aax) apply them.
extern std::atomic<bool> aaxForceOldStepMode;
extern std::atomic<bool> aaxUseLegacyPluginId;

// Every open editor of this module, from the end of its construction to the start of its
// destruction. A frame message ticks its editor only while the editor is in the set; the lock
// guards the set and each editor's count of running frames, and is never held while a frame runs.
extern std::set<QuorvaneEditor*> liveEditors;
extern juce::CriticalSection liveEditorsLock;
