#pragma once

// What the processor framework needs to know of the product it runs: the product defines it
// once and hands it to QuorvaneAudioProcessor. Texts with static storage (string literals).
struct ProductIdentity
{
    const char* name;               // shown to hosts; the base of automatic instance names
    const char* version;            // "major.minor.patch", recorded with every state
    const char* stateTag;           // root element of the host state
    const char* settingsFileName;   // the product's settings file in the per-user data folder
};
