#pragma once

#include <juce_core/juce_core.h>

// The processor's data endpoint as seen over a message transport: a peer carries tagged
// messages (a four-character code and one var payload) between editor and processor when the
// two do not share one object. In this system they always share it, so no peer is installed.
class AudioProcessorRemoteDSP
{
public:
    // A message transport. Both operations are non-blocking.
    class Peer
    {
    public:
        virtual ~Peer() = default;

        // True when the message was sent.
        virtual bool send (juce::uint32 tag, const juce::var& payload) = 0;

        // True when a message was taken; tag and payload are set only then.
        virtual bool receive (juce::uint32& tag, juce::var& payload) = 0;
    };

    virtual ~AudioProcessorRemoteDSP() = default;

    virtual int getCapacity() const = 0;
    virtual void setRemotePeer (Peer* peer) = 0;

    virtual int getNumDataSlots() const { return 0; }
    virtual juce::String getDataSlotName (int /*slot*/) const { return {}; }

    // Reserved for a remote transport; nothing in this system calls them.
    virtual float getRemoteLoad() const { return 0.0f; }
    virtual void resetRemote() {}

    // Handles a message from a peer, possibly turning it into the answer in place; false when
    // the message is not understood (it is then left untouched).
    virtual bool handleMessage (juce::uint32& tag, juce::var& payload) = 0;

    virtual juce::String valueToText (int /*slot*/, float value) const { return juce::String (value); }

    // Reads the text as a number (what does not parse reads as 0); always succeeds.
    virtual bool textToValue (int /*slot*/, const juce::String& text, float& value) const
    {
        value = static_cast<float> (text.getDoubleValue());
        return true;
    }

    // Reserved for a remote transport; nothing in this system calls them.
    virtual int getRemoteLatency() const { return -1; }
    virtual int getRemoteStatus() const { return 0; }
};
