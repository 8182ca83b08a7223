#include "framework/editor/BuildDate.h"

// Kept in a file of its own: the compiler cache cannot reuse a file that reads the clock, so
// only these few lines are compiled again in every build.
juce::String getBuildDate()
{
    return juce::String (__DATE__) + ", " + __TIME__;
}
