#include "framework/processor/QuorvaneAudioProcessor.h"

#include "framework/processor/NumberText.h"
#include "framework/processor/ProcessWideCleanup.h"
#include "framework/processor/ScopedFlushToZero.h"
#include "framework/processor/SettingsFiles.h"
#include "framework/processor/SettingsStore.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
    constexpr int chunkSamples = 32;
    constexpr int sampleCounterLimit = 1000000000;
    constexpr int maxUpdatePasses = 3;
    constexpr int maxNameNumber = 999;
    constexpr juce::pointer_sized_int vendorAnswer = 0xBEEF;
    constexpr size_t vendorTextBytes = 256;

    const juce::String renderingSection ("rendering");
    const juce::String highestQualityKey ("always_highest_quality");
    const juce::String loadSection ("on_load");
    const juce::String aaxSteppedKey ("AAX_stepped_force_old_behavior");
    const juce::String aaxLegacyIdKey ("AAX_useLegacyPluginID");
}

//==============================================================================
QuorvaneAudioProcessor::QuorvaneAudioProcessor (const ProductIdentity& identity,
                                                ParamManager* manager,
                                                const std::vector<DataSlotDescriptor>& descriptors,
                                                const BusesProperties& buses,
                                                const std::vector<int>& hostOrder,
                                                EditorFactory editorFactory)
    : juce::AudioProcessor (buses),
      DataInterface (getCallbackLock(), descriptors),
      productName (identity.name),
      version (identity.version),
      stateTag (identity.stateTag),
      makeEditor (std::move (editorFactory)),
      paramController (manager, identity.settingsFileName),
      playHeadWrapper (std::make_unique<QuorvaneAudioPlayHead> (reaper, nullptr)),
      deferredProgram (paramController.getNumParameters())
{
    if (! hostOrder.empty())
        paramController.setHostParameterOrder (hostOrder);

    const int count = getNumParameterSlots();
    hostParameters.reserve (static_cast<size_t> (count));

    // Registered in host order, so the framework's index of each adapter is its host slot.
    for (int slot = 0; slot < count; ++slot)
    {
        const int index = paramController.getParameterIndexForHost (slot);
        auto adapter = std::make_unique<QuorvaneAudioProcessorParameter> (*this, index);
        auto* raw = adapter.get();
        addParameter (adapter.release());
        hostParameters.push_back (raw);

        if ((parameterAt (index).getFlags() & ParameterFlags::Bypass) != 0)
            bypassParameter = raw;
    }

    for (int i = 0; i < count; ++i)
        if ((parameterAt (i).getFlags() & ParameterFlags::Meta) != 0)
            urgentParameters.push_back (i);

    globalParams.buildDefaultSnapLists();
    globalParams.setFile ("global.conf");
    paramController.setGlobalParams (&globalParams);

    readRenderingSetting();
    readLoadOptions();

    if (juce::MessageManager::existsAndIsCurrentThread())
        messageThread = juce::Thread::getCurrentThreadId();

    handoverPoller->add (*this);

    // The name is chosen and the instance registered in one hold of the lock, so two instances
    // made at the same time can never pick the same name.
    const juce::ScopedLock sl (instanceRegistryLock);
    chooseUniqueName ({});
    instanceRegistry.insert (this);
}

QuorvaneAudioProcessor::~QuorvaneAudioProcessor()
{
    handoverPoller->remove (*this);

    {
        const juce::ScopedLock sl (instanceRegistryLock);
        instanceRegistry.erase (this);

        // The last instance frees the process-wide caches; a later one makes them again.
        if (instanceRegistry.empty())
        {
            ProcessWideCleanup::runAll();
            SettingsStore::releaseConfig();
        }
    }

    reaper.release();
    juce::AudioProcessor::setPlayHead (nullptr);
}

void QuorvaneAudioProcessor::readRenderingSetting()
{
    juce::String value;

    if (paramController.getConfigValue (renderingSection, highestQualityKey, value) && value.isNotEmpty())
        alwaysHighestQuality = value == "yes";
    else
        paramController.setConfigValue (renderingSection, highestQualityKey, "no");
}

void QuorvaneAudioProcessor::readLoadOptions()
{
    // The options belong to the AAX module, which every processor it makes knows by its wrapper
    // type; the last one made decides them. Every module stores a missing key as "0".
    const bool isAax = wrapperType == wrapperType_AAX;

    auto readOption = [&] (const juce::String& key, std::atomic<bool>& option)
    {
        juce::String value;

        if (paramController.getConfigValue (loadSection, key, value))
        {
            if (isAax)
                option = NumberText::parseLeadingInteger (value) != 0;
        }
        else
        {
            paramController.setConfigValue (loadSection, key, "0");
        }
    };

    readOption (aaxSteppedKey, aaxForceOldStepMode);
    readOption (aaxLegacyIdKey, aaxUseLegacyPluginId);
}

//==============================================================================
const juce::String QuorvaneAudioProcessor::getName() const
{
    return productName;
}

juce::AudioProcessorEditor* QuorvaneAudioProcessor::createEditor()
{
    return makeEditor != nullptr ? makeEditor (*this) : nullptr;
}

void QuorvaneAudioProcessor::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    updateReaperInstanceName();

    prepared = false;
    sampleRate = newSampleRate;
    paramController.setSampleRate (newSampleRate);
    editorOpenAtPrepare = isEditorPresent();

    {
        juce::String value;
        alwaysHighestQuality = paramController.getConfigValue (renderingSection, highestQualityKey, value)
                                && value == "yes";
    }

    // Every block converted from single precision goes through this buffer; a larger host
    // block is processed in slices of this size.
    const int channels = std::max (getTotalNumInputChannels(), getTotalNumOutputChannels());
    doubleBuffer.setSize (std::max (channels, 1), std::max (maximumExpectedSamplesPerBlock, 1), false, true, false);

    // The host's play head may have been dropped by releaseResources.
    playHeadWrapper->setHostPlayHead (hostPlayHead.load());

    sampleCounter = 0;
    prepared = true;
}

void QuorvaneAudioProcessor::releaseResources()
{
    prepared = false;
    paramController.getRamps().reset();

    // JUCE's VST3 component stops being the play head without telling a wrapper installed over
    // it, so positions are not read from it while nothing is prepared.
    playHeadWrapper->setHostPlayHead (nullptr);
}

//==============================================================================
bool QuorvaneAudioProcessor::isBypassedByHostOrParameter() const noexcept
{
    // The framework never calls the bypassed variants while a bypass parameter exists.
    return bypassParameter != nullptr && bypassParameter->getValue() >= 0.5f;
}

juce::AudioProcessorParameter* QuorvaneAudioProcessor::getBypassParameter() const
{
    return bypassParameter;
}

void QuorvaneAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    noteAudioThread();
    takeBlockHandovers();
    processFloatBlock (buffer, midi, isBypassedByHostOrParameter());
}

void QuorvaneAudioProcessor::processBlock (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    noteAudioThread();
    takeBlockHandovers();
    processDoubleSafely (buffer, midi, isBypassedByHostOrParameter());
}

void QuorvaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    noteAudioThread();
    takeBlockHandovers();
    processFloatBlock (buffer, midi, true);
}

void QuorvaneAudioProcessor::processBlockBypassed (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi)
{
    noteAudioThread();
    takeBlockHandovers();
    processDoubleSafely (buffer, midi, true);
}

void QuorvaneAudioProcessor::noteAudioThread() noexcept
{
    const auto self = juce::Thread::getCurrentThreadId();

    for (auto& slot : audioThreads)
    {
        auto known = slot.load();

        if (known == self || (known == nullptr && (slot.compare_exchange_strong (known, self) || known == self)))
            return;
    }

    // More audio threads than slots: the oldest entry makes room.
    audioThreads[nextAudioThreadSlot.fetch_add (1) % maxAudioThreads] = self;
}

bool QuorvaneAudioProcessor::isOnAudioThread() const noexcept
{
    const auto self = juce::Thread::getCurrentThreadId();

    if (std::none_of (audioThreads.begin(), audioThreads.end(),
                      [self] (const auto& slot) { return slot.load() == self; }))
        return false;

    // The message thread may have processed too (an offline render), and never counts. Once it
    // has been seen, an audio thread compares with it instead of asking the message manager.
    if (const auto known = messageThread.load())
        return self != known;

    return ! juce::MessageManager::existsAndIsCurrentThread();
}

bool QuorvaneAudioProcessor::isMessageThread() const noexcept
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

void QuorvaneAudioProcessor::takeBlockHandovers() noexcept
{
    if (engineUpdateHandedOver.load (std::memory_order_relaxed) && engineUpdateHandedOver.exchange (false))
    {
        // What the cap leaves over waits for the next block.
        if (updateParameters())
            engineUpdateHandedOver = true;
    }

    if (hostReportHandedOver.load (std::memory_order_relaxed) && hostReportHandedOver.exchange (false))
        reportValuesToHost();
}

void QuorvaneAudioProcessor::processDoubleSafely (juce::AudioBuffer<double>& buffer, juce::MidiBuffer& midi,
                                                  bool bypassed) noexcept
{
    // An exception must never leave the audio callback into the host.
    try
    {
        processDoubleBlock (buffer, midi, bypassed);
    }
    catch (...)
    {
        buffer.clear();
    }
}

void QuorvaneAudioProcessor::processFloatBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, bool bypassed)
{
    const int sliceCapacity = doubleBuffer.getNumSamples();
    const int total = buffer.getNumSamples();

    if (sliceCapacity <= 0 || total <= 0)
    {
        buffer.clear();
        return;
    }

    const int channels = std::min (doubleBuffer.getNumChannels(),
                                   std::max (getTotalNumInputChannels(), getTotalNumOutputChannels()));
    const int hostChannels = buffer.getNumChannels();

    for (int start = 0; start < total; start += sliceCapacity)
    {
        const int length = std::min (sliceCapacity, total - start);

        // A view of the preallocated buffer: no allocation for any slice length.
        juce::AudioBuffer<double> slice (doubleBuffer.getArrayOfWritePointers(), std::max (channels, 1), length);

        for (int ch = 0; ch < slice.getNumChannels(); ++ch)
        {
            auto* dest = slice.getWritePointer (ch);

            if (ch < hostChannels)
            {
                const auto* src = buffer.getReadPointer (ch, start);

                for (int i = 0; i < length; ++i)
                    dest[i] = static_cast<double> (src[i]);
            }
            else
            {
                std::fill (dest, dest + length, 0.0);
            }
        }

        processDoubleSafely (slice, midi, bypassed);

        // Below float's normal range a value would leave as a subnormal float, which costs a
        // host that does not flush them downstream (filter tails and the edges of long filter
        // kernels reach that range in double): it leaves as 0.
        constexpr double smallestNormalFloat = std::numeric_limits<float>::min();

        for (int ch = 0; ch < std::min (hostChannels, slice.getNumChannels()); ++ch)
        {
            const auto* src = slice.getReadPointer (ch);
            auto* dest = buffer.getWritePointer (ch, start);

            for (int i = 0; i < length; ++i)
                dest[i] = std::abs (src[i]) < smallestNormalFloat ? 0.0f : static_cast<float> (src[i]);
        }

        // Channels the processor does not have stay silent.
        for (int ch = slice.getNumChannels(); ch < hostChannels; ++ch)
            buffer.clear (ch, start, length);
    }
}

void QuorvaneAudioProcessor::processDoubleBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&, bool)
{
}

void QuorvaneAudioProcessor::stateRestored (const juce::XmlElement*)
{
}

//==============================================================================
Parameter& QuorvaneAudioProcessor::parameterAt (int index) const noexcept
{
    return paramController.getManager().getParameterOrInvalid (index);
}

bool QuorvaneAudioProcessor::dispatch (int index)
{
    // The bit is cleared before the call, so a value that changes during the call stays pending.
    if (! parameterAt (index).takeChangeBits (ChangeBits::EngineChange))
        return false;

    parameterChanged (index);
    return true;
}

void QuorvaneAudioProcessor::dispatchUrgentParameters()
{
    for (const int index : urgentParameters)
        dispatch (index);
}

void QuorvaneAudioProcessor::advanceBlock (int numSamples) noexcept
{
    dispatchUrgentParameters();

    sampleCounter += std::max (numSamples, 0);

    if (sampleCounter > sampleCounterLimit)
        sampleCounter = 0;

    if (const int count = getNumParameterSlots(); count > 0)
        dispatch ((sampleCounter / chunkSamples) % count);

    serveHandedOverRequests();
}

bool QuorvaneAudioProcessor::updateParameters()
{
    if (hasRemotePeer())
        return false;

    const ScopedFlushToZero flushToZero;

    dispatchUrgentParameters();

    const int count = getNumParameterSlots();
    int cap = getBlockSize() / chunkSamples;

    if (cap <= 0 || ! isTransportRunning())
        cap = count;

    int dispatched = 0;
    bool capped = false;

    for (int pass = 0; pass < maxUpdatePasses && dispatched < cap; ++pass)
    {
        bool any = false;

        for (int i = 0; i < count && dispatched < cap; ++i)
        {
            if (dispatch (i))
            {
                any = true;
                ++dispatched;
            }
        }

        if (! any)
            break;
    }

    if (dispatched >= cap)
        for (int i = 0; i < count && ! capped; ++i)
            capped = parameterAt (i).testChangeBits (ChangeBits::EngineChange);

    paramController.takeChangeFlags();
    return capped;
}

void QuorvaneAudioProcessor::updateAllParameters()
{
    if (hasRemotePeer())
        return;

    const juce::ScopedLock sl (getCallbackLock());
    const ScopedFlushToZero flushToZero;

    dispatchUrgentParameters();

    for (int i = 0; i < getNumParameterSlots(); ++i)
        dispatch (i);

    paramController.takeChangeFlags();
}

bool QuorvaneAudioProcessor::isTransportRunning() const
{
    if (auto* bridge = reaper.getBridge())
        return bridge->isAudioRunning();

    return prepared.load();
}

//==============================================================================
QuorvaneAudioProcessor::QuorvaneAudioProcessorParameter* QuorvaneAudioProcessor::getHostParameter (int hostIndex) const noexcept
{
    return hostIndex >= 0 && hostIndex < static_cast<int> (hostParameters.size())
             ? hostParameters[static_cast<size_t> (hostIndex)] : nullptr;
}

void QuorvaneAudioProcessor::notifyHost (int index, float hostValue)
{
    const int hostIndex = paramController.getHostIndexForParameter (index);

    if (getHostParameter (hostIndex) != nullptr)
        sendParamChangeMessageToListeners (hostIndex, hostValue);
}

void QuorvaneAudioProcessor::setParameterFromEditor (int index, float normalised)
{
    applyPendingProgram();
    paramController.setParameterWithUndo (index, normalised);
    updateEngineOrHandOver();

    notifyHost (index, paramController.toHostValue (index, normalised));
    parameterAt (index).takeChangeBits (ChangeBits::HostChange);
}

void QuorvaneAudioProcessor::setParameterFromHost (int index, float normalised)
{
    // A program the host chose before this write is applied first. On an audio thread it cannot
    // be: the write is noted, so that applying the program later does not undo it.
    if (deferredProgram.isPending())
    {
        if (isOnAudioThread())
            deferredProgram.noteHostWrite (index, normalised);
        else
            applyPendingProgram();
    }

    // Host automation may arrive on an audio thread: no undo, no lock that can wait. There the
    // block that follows takes the update.
    paramController.setParameterFromHost (index, normalised);

    if (isOnAudioThread())
        engineUpdateHandedOver = true;
    else
        updateEngineOrHandOver();

    // The host is not told back of its own change.
    parameterAt (index).takeChangeBits (ChangeBits::HostChange);
}

void QuorvaneAudioProcessor::tryUpdateParameters()
{
    updateEngineOrHandOver();
    updateHostDisplay();
}

void QuorvaneAudioProcessor::updateEngineOrHandOver()
{
    if (hasRemotePeer())
        return;

    // Holding the callback lock while audio runs would make the audio thread wait for this one.
    if (isMessageThread() && isAudioIdle())
    {
        const juce::ScopedTryLock tryLock (getCallbackLock());

        if (tryLock.isLocked())
        {
            updateParameters();
            return;
        }
    }

    engineUpdateHandedOver = true;
}

bool QuorvaneAudioProcessor::catchUpEngine()
{
    bool pending = false;

    for (int i = 0; i < getNumParameterSlots() && ! pending; ++i)
        pending = parameterAt (i).testChangeBits (ChangeBits::EngineChange);

    // While audio runs, the audio thread applies the changes itself at its next block: holding
    // the callback lock here could make it wait for this thread.
    if (! pending || ! isAudioQuiet (true))
        return false;

    const juce::ScopedTryLock tryLock (getCallbackLock());

    if (! tryLock.isLocked())
        return false;

    // Taken here, so the audio thread has nothing left to do when it starts again.
    engineUpdateHandedOver = false;

    if (updateParameters())
        engineUpdateHandedOver = true;

    return true;
}

void QuorvaneAudioProcessor::flushHostNotifications()
{
    // The audio thread dispatches urgent parameters after every chunk anyway; only while no
    // audio runs does this thread do it, and never by waiting.
    if (! urgentParameters.empty() && isMessageThread() && isAudioIdle())
    {
        const juce::ScopedTryLock tryLock (getCallbackLock());

        if (tryLock.isLocked())
        {
            const ScopedFlushToZero flushToZero;
            dispatchUrgentParameters();
        }
    }

    reportValuesToHost();
}

void QuorvaneAudioProcessor::reportValuesToHost()
{
    for (int i = 0; i < getNumParameterSlots(); ++i)
        if (parameterAt (i).takeChangeBits (ChangeBits::HostChange))
            notifyHost (i, paramController.toHostValue (i, parameterAt (i).getNormalisedValue()));
}

void QuorvaneAudioProcessor::beginHostChangeGesture (int index)
{
    if (auto* p = getHostParameter (paramController.getHostIndexForParameter (index)))
        p->beginChangeGesture();
}

void QuorvaneAudioProcessor::endHostChangeGesture (int index)
{
    if (auto* p = getHostParameter (paramController.getHostIndexForParameter (index)))
        p->endChangeGesture();
}

void QuorvaneAudioProcessor::setAlwaysHighestQuality (bool shouldAlwaysUseHighestQuality)
{
    alwaysHighestQuality = shouldAlwaysUseHighestQuality;
    paramController.setConfigValue (renderingSection, highestQualityKey, shouldAlwaysUseHighestQuality ? "yes" : "no");
}

//==============================================================================
void QuorvaneAudioProcessor::setLatency (int samples)
{
    const bool changed = ownLatency.exchange (samples) != samples;

    // Nothing to do only when the framework reports it and no other value is on its way
    // there: a value still waiting for the message thread would otherwise replace this one.
    if (samples == publishedLatency.load() && ! changed)
        return;

    // The framework's latency and the host's notification belong to the message thread; other
    // threads hand them over.
    if (juce::MessageManager::existsAndIsCurrentThread())
        publishLatency();
    else
        latencyPending = true;

    if ((paramController.getChangeFlags() & ParamController::parameterEdited) != 0 && changed)
        latencyChanged = true;
}

void QuorvaneAudioProcessor::publishLatency()
{
    const int samples = ownLatency.load();

    if (samples == getLatencySamples())
        return;

    publishedLatency = samples;
    setLatencySamples (samples);   // tells the host
}

bool QuorvaneAudioProcessor::takeLatencyChanged (bool clear) noexcept
{
    return clear ? latencyChanged.exchange (false) : latencyChanged.load();
}

//==============================================================================
int QuorvaneAudioProcessor::getNumPrograms()
{
    return std::max (1, paramController.getManager().getNumPresets());
}

int QuorvaneAudioProcessor::getCurrentProgram()
{
    return paramController.getCurrentPresetIndex();
}

void QuorvaneAudioProcessor::setCurrentProgram (int index)
{
    // Selecting a preset records undo, allocates and takes locks: an audio thread hands it to
    // the message thread, without waiting for anything.
    if (isOnAudioThread())
    {
        deferredProgram.request (index);
        return;
    }

    const juce::ScopedLock sl (handoverLock);

    // This program replaces one an audio thread chose before.
    deferredProgram.drop();
    applyProgramChange (index);
}

void QuorvaneAudioProcessor::applyProgramChange (int index)
{
    finishProgramChange (selectProgram (index));
}

bool QuorvaneAudioProcessor::selectProgram (int index)
{
    if (index >= 0)
        paramController.selectPresetIfAvailable (index);

    return index >= 0 && paramController.getCurrentPresetIndex() == index;
}

void QuorvaneAudioProcessor::finishProgramChange (bool selected)
{
    updateEngineOrHandOver();

    // The host shows the preset's values, not the ones it had before.
    if (selected)
        reportProgramToHost();
}

void QuorvaneAudioProcessor::reportProgramToHost()
{
    if (wrapperType != wrapperType_VST3)
    {
        flushHostNotifications();
        return;
    }

    // JUCE's VST 3 wrapper tells the host of a change made off its message thread with the next
    // process call, as the value it had when it was reported; and a change reported on its
    // message thread reaches the host as the user's edit. So the values are read and reported by
    // that next block (the message thread's poll does it while no audio runs): a value or a
    // state the host sends after the program is what it hears back.
    hostReportHandedOver = true;
}

void QuorvaneAudioProcessor::applyPendingProgram()
{
    if (! deferredProgram.isPending())
        return;

    const juce::ScopedLock sl (handoverLock);
    bool selected = false;

    const bool applied = deferredProgram.apply ([&] (int index) { selected = selectProgram (index); },
                                                [this] (int index, float normalised)
                                                {
                                                    // The host's own later value, not echoed back to it.
                                                    paramController.setParameterFromHost (index, normalised);
                                                    parameterAt (index).takeChangeBits (ChangeBits::HostChange);
                                                });

    if (applied)
        finishProgramChange (selected);
}

void QuorvaneAudioProcessor::takeHandovers()
{
    messageThread = juce::Thread::getCurrentThreadId();

    if (latencyPending.exchange (false))
        publishLatency();

    applyPendingProgram();

    // While no audio runs nobody else takes what was handed to the audio thread.
    if (engineUpdateHandedOver.load() || hostReportHandedOver.load())
    {
        if (! isAudioQuiet (true))
            return;

        if (engineUpdateHandedOver.load())
            catchUpEngine();

        if (hostReportHandedOver.exchange (false))
            reportValuesToHost();
    }
}

const juce::String QuorvaneAudioProcessor::getProgramName (int index)
{
    return paramController.getPresetName (index);
}

void QuorvaneAudioProcessor::changeProgramName (int index, const juce::String& newName)
{
    paramController.renamePreset (index, newName);
}

//==============================================================================
void QuorvaneAudioProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    // A program chosen before the save belongs to the saved state.
    applyPendingProgram();
    updateReaperInstanceName();

    juce::XmlElement state (stateTag);
    paramController.writeStateXml (state);
    HostState::write (state, destination, hostBypassed.load());
}

void QuorvaneAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // The state replaces every value, so a program chosen before it is not applied after it.
    const juce::ScopedLock sl (handoverLock);
    deferredProgram.drop();

    updateReaperInstanceName();

    // Anything that is not a usable state restores the reference state only.
    const auto state = HostState::read (data, sizeInBytes);
    paramController.restoreState (state.get(), stateTag);

    // A state saved without the host's switches leaves the host's bypass as it is.
    if (const auto bypassed = HostState::readHostBypass (data, sizeInBytes))
        hostBypassed = *bypassed;
    stateRestored (state.get());
}

//==============================================================================
void QuorvaneAudioProcessor::setPlayHead (juce::AudioPlayHead* newHostPlayHead)
{
    // One wrapper for the processor's life: the audio thread may still be reading through it.
    hostPlayHead = newHostPlayHead;
    playHeadWrapper->setHostPlayHead (newHostPlayHead);
    juce::AudioProcessor::setPlayHead (playHeadWrapper.get());
}

void QuorvaneAudioProcessor::setIHostApplication (Steinberg::FUnknown* hostContext)
{
    reaper.setHostContext (hostContext);
}

void QuorvaneAudioProcessor::handleVstHostCallbackAvailable (std::function<VstHostCallbackType>&& callback)
{
    reaper.setHostCallback (std::move (callback), juce::PluginHostType().isReaper());
}

juce::pointer_sized_int QuorvaneAudioProcessor::handleVstManufacturerSpecific (juce::int32 index,
                                                                               juce::pointer_sized_int value,
                                                                               void* ptr, float)
{
    const int parameterIndex = value >= 0 && value <= std::numeric_limits<int>::max()
                                 ? paramController.getParameterIndexForHost (static_cast<int> (value)) : -1;

    const bool isParameter = paramController.getManager().isValidIndex (parameterIndex);

    if (index == 8)
        return isParameter && parameterAt (parameterIndex).getNumSteps() > 0 ? vendorAnswer : 0;

    if (index == 27)
    {
        if (ptr == nullptr)
            return 0;

        // The host's buffer holds at most 256 bytes: read no further than that.
        auto* buffer = static_cast<char*> (ptr);
        const auto length = strnlen (buffer, vendorTextBytes - 1);

        float normalised = 0.0f;

        if (isParameter && isWellFormedUtf8 (buffer, length)
             && paramController.parseNormalisedText (parameterIndex,
                                                     juce::String (juce::CharPointer_UTF8 (buffer), juce::CharPointer_UTF8 (buffer + length)),
                                                     normalised))
            NumberText::formatFixed (normalised, 6).copyToUTF8 (buffer, vendorTextBytes);
        else
            buffer[0] = 0;

        return vendorAnswer;
    }

    return 0;
}

//==============================================================================
bool QuorvaneAudioProcessor::isNameTakenByOther (const juce::String& name) const
{
    for (auto* p : instanceRegistry)
        if (p != this && p->instanceName == name)
            return true;

    return false;
}

bool QuorvaneAudioProcessor::chooseUniqueName (const juce::String& name)
{
    const auto base = name.isEmpty() ? productName : name;

    for (int n = 1; n <= maxNameNumber; ++n)
    {
        const auto candidate = base + " (" + juce::String (n) + ")";

        if (! isNameTakenByOther (candidate))
        {
            instanceName = candidate;
            return true;
        }
    }

    return false;
}

void QuorvaneAudioProcessor::setInstanceName (const juce::String& name, bool unique)
{
    const juce::ScopedLock sl (instanceRegistryLock);

    if (unique)
    {
        // Generated and host-given names keep the naming automatic.
        chooseUniqueName (name);
        return;
    }

    if (! isNameTakenByOther (name))
    {
        instanceName = name;
        automaticNaming = false;
        return;
    }

    const int lastBlank = name.lastIndexOfChar (' ');

    // The user's name with a free number instead of the digits after its last blank.
    if (lastBlank >= 0 && juce::CharacterFunctions::isDigit (name.getLastCharacter())
         && chooseUniqueName (name.substring (0, lastBlank)))
        automaticNaming = false;
}

bool QuorvaneAudioProcessor::isInstanceNameUnused (const juce::String& name) const
{
    const juce::ScopedLock sl (instanceRegistryLock);

    for (auto* p : instanceRegistry)
        if (p->instanceName == name)
            return false;

    return true;
}

juce::String QuorvaneAudioProcessor::getInstanceName() const
{
    const juce::ScopedLock sl (instanceRegistryLock);
    return instanceName;
}

bool QuorvaneAudioProcessor::isAutomaticNaming() const
{
    const juce::ScopedLock sl (instanceRegistryLock);
    return automaticNaming;
}

void QuorvaneAudioProcessor::updateReaperInstanceName()
{
    auto* bridge = reaper.getBridge();

    if (bridge == nullptr || ! isAutomaticNaming())
        return;

    // REAPER is asked before the registry lock is taken.
    const auto hostName = bridge->getTakeOrTrackName();

    if (hostName.isEmpty())
        return;

    const juce::ScopedLock sl (instanceRegistryLock);

    if (automaticNaming)
        chooseUniqueName (productName + " \"" + hostName + "\"");
}

void QuorvaneAudioProcessor::updateTrackProperties (const TrackProperties& properties)
{
    if (properties.name.isEmpty())
        return;

    const juce::ScopedLock sl (instanceRegistryLock);

    if (automaticNaming)
        chooseUniqueName (properties.name);
}
