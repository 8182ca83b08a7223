#pragma once

#include "framework/processor/DataInterface.h"
#include "framework/processor/DeferredProgramChange.h"
#include "framework/processor/GlobalParamList.h"
#include "framework/processor/HandoverPoller.h"
#include "framework/processor/HostState.h"
#include "framework/processor/ParamController.h"
#include "framework/processor/ProcessWideState.h"
#include "framework/processor/ProductIdentity.h"
#include "framework/processor/QuorvaneAudioPlayHead.h"
#include "framework/processor/ReaperConnection.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

//==============================================================================
// The maker's audio-processor base. It owns the parameter coordinator (and through it the
// parameters), the global settings, the host-facing parameters, the play head over the host's,
// the REAPER bridge and the instance name, and decides when a parameter change reaches the
// engine and when the host is told.
//
// The engine learns of a change only through parameterChanged, called with the callback lock
// held: on the audio thread at the start of a block and between its chunks (advanceBlock), or,
// while no audio runs, on the message thread when it can take the lock without waiting. While
// audio runs no other thread holds the callback lock: edits, program changes and batch changes
// hand the engine's update to the next block through an atomic flag. A parameter's change bit 0
// marks a value the engine has not received yet, bit 2 a value the host has not been told yet.
//
// What an audio thread (any thread that has called processBlock) cannot do itself, a program
// change and the host's notice of a new latency, it hands over through atomics that the message
// thread polls; what the host sends takes effect in the order it was sent all the same.
//
// A program the host chooses is not told back to it as the user's edits: a VST 3 host learns the
// program's values as output values of the next block, read then, so that a state or a value the
// host sent after the program is what it hears back (the message thread tells it when no audio
// runs).
//
// The product derives from it, hands it the product's identity and the factory of its editor,
// and overrides prepareToPlay (calling this one first), processDoubleBlock, parameterChanged,
// captureData/buildData/setData, getTailLengthSeconds, isBusesLayoutSupported and, for state
// migration, stateRestored.
class QuorvaneAudioProcessor  : public juce::AudioProcessor,
                                public DataInterface,
                                public juce::VSTCallbackHandler,
                                public juce::VST3ClientExtensions,
                                private HandoverPoller::Client
{
public:
    class QuorvaneAudioProcessorParameter;
    class EditorPresence;

    // Makes the editor of the processor it is given, owned by the caller.
    using EditorFactory = std::function<juce::AudioProcessorEditor* (QuorvaneAudioProcessor&)>;

    // manager (owned from here on) holds every parameter and the factory presets; hostOrder
    // lists the parameter shown in each host slot, empty for the parameters' own order. Without
    // an editor factory the processor tells hosts it has no editor.
    QuorvaneAudioProcessor (const ProductIdentity& identity,
                            ParamManager* manager,
                            const std::vector<DataSlotDescriptor>& descriptors,
                            const BusesProperties& buses,
                            const std::vector<int>& hostOrder = {},
                            EditorFactory editorFactory = {});
    ~QuorvaneAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override;
    void prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi) override;
    bool supportsDoublePrecisionProcessing() const override     { return true; }

    double getTailLengthSeconds() const override                { return 0.0; }
    bool acceptsMidi() const override                           { return false; }
    bool producesMidi() const override                          { return false; }
    bool isMidiEffect() const override                          { return false; }

    juce::AudioProcessorParameter* getBypassParameter() const override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override                             { return makeEditor != nullptr; }

    // The host's programs are the preset bank.
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;

    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // Installs the play head wrapper over the host's play head.
    void setPlayHead (juce::AudioPlayHead* hostPlayHead) override;
    void updateTrackProperties (const TrackProperties& properties) override;

    // VST3: the host's context, which leads to REAPER's API when the host is REAPER.
    void setIHostApplication (Steinberg::FUnknown* hostContext) override;

    // VST2: the host callback, which leads to REAPER's API when the host is REAPER.
    void handleVstHostCallbackAvailable (std::function<VstHostCallbackType>&& callback) override;

    // VST2 vendor queries: 8 asks whether parameter value is stepped (0xBEEF when it is);
    // 27 turns the text in ptr (at most 256 bytes) into parameter value's normalised value,
    // written back into ptr with "%f", or an empty text when it does not parse (0xBEEF).
    juce::pointer_sized_int handleVstManufacturerSpecific (juce::int32 index, juce::pointer_sized_int value,
                                                           void* ptr, float opt) override;

    //==============================================================================
    // Processing hooks. The float entry converts to double through a buffer sized in
    // prepareToPlay; bypassed is true while the host or the bypass parameter bypasses.
    virtual void processFloatBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed);
    virtual void processDoubleBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi, bool bypassed);

    // Applies parameter index to the engine. Always called with the callback lock held.
    virtual void parameterChanged (int index) = 0;

    // Called at the end of setStateInformation with the element the state held (null when the
    // data were not a usable state), after its values were applied.
    virtual void stateRestored (const juce::XmlElement* state);

    //==============================================================================
    // Audio thread, after each processed chunk: dispatches the urgent parameters and one
    // parameter in rotation, then captures the data requests the editor handed over.
    void advanceBlock (int numSamples) noexcept;

    // The engine's latency in samples; the host learns of a change on the message thread.
    void setLatency (int samples);
    bool takeLatencyChanged (bool clear) noexcept;
    // The latency last set, which the host may not have been told of yet.
    int getEngineLatency() const noexcept                       { return ownLatency.load(); }

    // Dispatches everything pending under the callback lock (taken outright); from prepareToPlay.
    void updateAllParameters();

    // Whether the host plays: REAPER's audio state under REAPER, else whether prepared.
    bool isTransportRunning() const;

    //==============================================================================
    // Message thread, from the editors.

    // An edit of one parameter: recorded for undo, sent to the engine at once when the callback
    // lock is free (else by the audio thread), and told to the host.
    void setParameterFromEditor (int index, float normalised);

    // After a batch change: dispatches pending changes when the callback lock is free, then
    // asks the host to refresh.
    void tryUpdateParameters();

    // After a batch change: tells the host of every parameter it has not been told of.
    void flushHostNotifications();

    // Once per editor frame: when a parameter still waits for the engine, no audio runs and the
    // callback lock is free, dispatches the pending changes. Never waits, nor makes the audio
    // thread wait; true when it dispatched.
    bool catchUpEngine();

    // Any thread but an audio thread: the pending changes reach the engine now when this is the
    // message thread, no audio runs and the callback lock is free; otherwise at the start of the
    // next block (or at the message thread's catch-up once audio has stopped).
    void updateEngineOrHandOver();

    void beginHostChangeGesture (int index);
    void endHostChangeGesture (int index);

    void setAlwaysHighestQuality (bool shouldAlwaysUseHighestQuality);
    bool isAlwaysHighestQuality() const noexcept                { return alwaysHighestQuality.load(); }

    //==============================================================================
    // Instance names, unique among the live instances.

    // unique: the name (or the product's name when empty) with " (n)" of the first number no
    // other instance has. Otherwise the exact name when free; a taken name ending in a digit after
    // a blank is retried as the text before that blank with a number; anything else is refused.
    void setInstanceName (const juce::String& name, bool unique);

    // True when no live instance, this one included, has exactly this name.
    bool isInstanceNameUnused (const juce::String& name) const;

    juce::String getInstanceName() const;
    bool isAutomaticNaming() const;

    // Under REAPER and while the name is automatic: the take's or track's name, quoted.
    void updateReaperInstanceName();

    //==============================================================================
    ParamController& getParamController() noexcept              { return paramController; }
    const ParamController& getParamController() const noexcept  { return paramController; }
    GlobalParamList& getGlobalParams() noexcept                 { return globalParams; }

    // Per-instance editor properties (the editor's size): kept while the processor lives, not
    // part of the host state. Message thread only.
    juce::XmlElement& getInstanceProperties() noexcept          { return instanceProperties; }

    const juce::String& getVersion() const noexcept             { return version; }
    // The root element of the state, as the host, the clipboard and share codes carry it.
    const juce::String& getStateTag() const noexcept            { return stateTag; }
    double getPreparedSampleRate() const noexcept               { return sampleRate.load(); }
    bool wasEditorOpenAtPrepare() const noexcept                { return editorOpenAtPrepare.load(); }
    bool isPrepared() const noexcept                            { return prepared.load(); }
    bool isHostBypassed() const noexcept                        { return hostBypassed.load(); }

    // Whether an editor exists (an EditorPresence is alive). Any thread; the audio thread asks
    // this, never the framework's editor pointer, whose lock is held for the whole of an
    // editor's construction.
    bool isEditorPresent() const noexcept                       { return editorsPresent.load() > 0; }

    // The host slot's parameter, null for a slot that does not exist.
    QuorvaneAudioProcessorParameter* getHostParameter (int hostIndex) const noexcept;

    QuorvaneAudioPlayHead& getPlayHeadWrapper() noexcept        { return *playHeadWrapper; }
    ReaperBridge* getReaperBridge() const noexcept              { return reaper.getBridge(); }

protected:
    // Dispatches pending parameters to the engine; the caller holds the callback lock. True when
    // the cap stopped it with changes left over.
    bool updateParameters();

    bool isAudioExpected() const noexcept override      { return prepared.load(); }
    void dispatchUrgentParameters();

private:
    Parameter& parameterAt (int index) const noexcept;
    int getNumParameterSlots() const noexcept                   { return paramController.getNumParameters(); }

    // Calls parameterChanged when the parameter's engine bit was set; true when it was.
    bool dispatch (int index);

    // A host write to a parameter other than the bypass; on an audio thread it never waits and
    // allocates nothing.
    void setParameterFromHost (int index, float normalised);
    void notifyHost (int index, float hostValue);

    void processDoubleSafely (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi, bool bypassed) noexcept;
    bool isBypassedByHostOrParameter() const noexcept;

    // Audio threads are the threads that have called processBlock (the message thread never
    // counts as one); the most recent maxAudioThreads of them are recognised.
    void noteAudioThread() noexcept;
    bool isOnAudioThread() const noexcept;

    // Selects a program and brings the engine and the host up to date.
    void applyProgramChange (int index);
    bool selectProgram (int index);
    void finishProgramChange (bool selected);

    // Not on an audio thread, and not with the controller's lock held: applies a program an
    // audio thread handed over, if one waits.
    void applyPendingProgram();

    void takeHandovers() override;
    void publishLatency();

    // Audio thread, at the start of each block with the callback lock held: the engine update
    // and the host's report that other threads handed over.
    void takeBlockHandovers() noexcept;

    // Tells the host the current value of every parameter it has not been told of.
    void reportValuesToHost();

    // After a program the host chose: the host hears its values with the next block (VST 3), or
    // at once (other formats, whose hosts take a notification in order on any thread).
    void reportProgramToHost();

    bool isMessageThread() const noexcept;

    // Both need instanceRegistryLock held. chooseUniqueName gives the name (or the product's
    // name when empty) the first free " (n)"; false, and no change, when all are taken.
    bool isNameTakenByOther (const juce::String& name) const;
    bool chooseUniqueName (const juce::String& name);

    void readRenderingSetting();
    void readLoadOptions();

    const juce::String productName;
    const juce::String version;
    const juce::String stateTag;
    const EditorFactory makeEditor;
    ParamController paramController;
    GlobalParamList globalParams;
    std::atomic<double> sampleRate { 44100.0 };
    QuorvaneAudioProcessorParameter* bypassParameter = nullptr;
    std::vector<QuorvaneAudioProcessorParameter*> hostParameters;   // owned by the framework
    std::atomic<bool> prepared { false };
    std::atomic<bool> editorOpenAtPrepare { false };
    int sampleCounter = 0;                                          // audio thread
    std::vector<int> urgentParameters;
    std::atomic<int> ownLatency { 0 };
    std::atomic<int> publishedLatency { 0 };                        // what the framework reports
    std::atomic<bool> latencyChanged { false };
    std::atomic<bool> alwaysHighestQuality { false };
    juce::String instanceName;                                      // under instanceRegistryLock
    bool automaticNaming = true;                                    // under instanceRegistryLock
    juce::XmlElement instanceProperties { "param" };
    ReaperConnection reaper;
    std::unique_ptr<QuorvaneAudioPlayHead> playHeadWrapper;
    std::atomic<juce::AudioPlayHead*> hostPlayHead { nullptr };
    std::atomic<bool> hostBypassed { false };
    juce::AudioBuffer<double> doubleBuffer;
    std::atomic<int> editorsPresent { 0 };

    static constexpr size_t maxAudioThreads = 16;
    std::array<std::atomic<juce::Thread::ThreadID>, maxAudioThreads> audioThreads {};
    std::atomic<size_t> nextAudioThreadSlot { 0 };

    // Handed over by audio threads. handoverLock serialises the threads that apply or drop a
    // waiting program (never an audio thread); its place in the lock order: ProcessWideState.h.
    DeferredProgramChange deferredProgram;
    std::atomic<bool> latencyPending { false };

    // Handed to the audio thread by the others, taken at the start of a block.
    std::atomic<bool> engineUpdateHandedOver { false };
    std::atomic<bool> hostReportHandedOver { false };

    // The message thread as last seen on it (the audio threads compare with it instead of asking
    // JUCE's message manager).
    std::atomic<juce::Thread::ThreadID> messageThread { nullptr };
    juce::CriticalSection handoverLock;
    juce::SharedResourcePointer<HandoverPoller> handoverPoller;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvaneAudioProcessor)
};

//==============================================================================
// Held by every editor of the processor (a member of its base class) for the editor's whole
// life; isEditorPresent follows it.
class QuorvaneAudioProcessor::EditorPresence
{
public:
    explicit EditorPresence (QuorvaneAudioProcessor& p) noexcept : processor (p)  { ++processor.editorsPresent; }
    ~EditorPresence()                                                          { --processor.editorsPresent; }

private:
    QuorvaneAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE (EditorPresence)
};

//==============================================================================
// The host's view of one parameter: it stores no value, every query goes to the Parameter.
// The adapter of the parameter flagged Bypass is the host's bypass switch.
class QuorvaneAudioProcessor::QuorvaneAudioProcessorParameter  : public juce::AudioProcessorParameter
{
public:
    QuorvaneAudioProcessorParameter (QuorvaneAudioProcessor& owner, int parameterIndexInList);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float value, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isOrientationInverted() const override;
    bool isAutomatable() const override;
    bool isMetaParameter() const override;
    juce::String getCurrentValueAsText() const override;
    juce::StringArray getAllValueStrings() const override;

    // The index of its Parameter (not the host slot).
    int getIndex() const noexcept                           { return index; }

private:
    Parameter& parameter() const noexcept;
    bool isBypassAdapter() const noexcept;

    QuorvaneAudioProcessor& owner;
    const int index;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvaneAudioProcessorParameter)
};
