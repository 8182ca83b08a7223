#pragma once

#include "framework/processor/ReaperConnection.h"

// The play head the processor installs over the host's own: positions come from the host's
// play head, transport control goes to REAPER when the instance has a REAPER bridge.
// The host's play head can be replaced while the audio thread reads positions, so the
// processor keeps one wrapper for its whole life and swaps only the pointer inside.
class QuorvaneAudioPlayHead : public juce::AudioPlayHead
{
public:
    // hostPlayHead may be null; owner must outlive this object, hostPlayHead must stay valid
    // until it is replaced.
    QuorvaneAudioPlayHead (const ReaperConnection& owner, juce::AudioPlayHead* hostPlayHead) noexcept;

    juce::Optional<PositionInfo> getPosition() const override;

    bool canControlTransport() override;
    void transportPlay (bool shouldStartPlaying) override;
    void transportRecord (bool shouldStartRecording) override;
    void transportRewind() override;

    // Moves the edit cursor (and playback) to a time in seconds.
    virtual void transportSetPosition (double seconds);

    juce::AudioPlayHead* getHostPlayHead() const noexcept { return hostPlayHead.load (std::memory_order_acquire); }
    void setHostPlayHead (juce::AudioPlayHead* newHostPlayHead) noexcept { hostPlayHead.store (newHostPlayHead, std::memory_order_release); }

private:
    const ReaperConnection& owner;
    std::atomic<juce::AudioPlayHead*> hostPlayHead;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvaneAudioPlayHead)
};
