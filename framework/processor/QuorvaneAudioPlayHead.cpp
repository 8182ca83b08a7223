/*
 * Forwards position queries to the host's current play head and transport commands to the owner's
 * bridge, and does nothing for either when none is present.
 */
#include "framework/processor/QuorvaneAudioPlayHead.h"

QuorvaneAudioPlayHead::QuorvaneAudioPlayHead (const ReaperConnection& ownerConnection, juce::AudioPlayHead* host) noexcept
    : owner (ownerConnection), hostPlayHead (host)
{
}

juce::Optional<juce::AudioPlayHead::PositionInfo> QuorvaneAudioPlayHead::getPosition() const
{
    // Read once, so a concurrent setHostPlayHead cannot swap the pointer between the check and the
    // call.
    if (auto* host = getHostPlayHead())
        return host->getPosition();

    // With no host play head, an empty Optional means no position is known.
    return {};
}

bool QuorvaneAudioPlayHead::canControlTransport()
{
    return owner.hasBridge();
}

void QuorvaneAudioPlayHead::transportPlay (bool shouldStartPlaying)
{
    if (auto* bridge = owner.getBridge())
        bridge->transportPlay (shouldStartPlaying);
}

void QuorvaneAudioPlayHead::transportRecord (bool shouldStartRecording)
{
    if (auto* bridge = owner.getBridge())
        bridge->transportRecord (shouldStartRecording);
}

void QuorvaneAudioPlayHead::transportRewind()
{
    if (auto* bridge = owner.getBridge())
        bridge->transportRewind();
}

void QuorvaneAudioPlayHead::transportSetPosition (double seconds)
{
    if (auto* bridge = owner.getBridge())
        bridge->transportSetPosition (seconds);
}
