#pragma once

#include "framework/processor/ReaperConnection.h"

// The play head the processor installs over the host's own: positions come from the host's
// play head, transport control goes to REAPER when the instance has a REAPER bridge.
class QuorvaneAudioPlayHead : public juce::AudioPlayHead
{
public:
    // hostPlayHead may be null; both must outlive this object.
    QuorvaneAudioPlayHead (const ReaperConnection& owner, juce::AudioPlayHead* hostPlayHead) noexcept;

    juce::Optional<PositionInfo> getPosition() const override;

    bool canControlTransport() override;
    void transportPlay (bool shouldStartPlaying) override;
    void transportRecord (bool shouldStartRecording) override;
    void transportRewind() override;

    // Moves the edit cursor (and playback) to a time in seconds.
    virtual void transportSetPosition (double seconds);

    juce::AudioPlayHead* getHostPlayHead() const noexcept { return hostPlayHead; }

private:
    const ReaperConnection& owner;
    juce::AudioPlayHead* const hostPlayHead;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvaneAudioPlayHead)
};
