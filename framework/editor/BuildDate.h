#pragma once

#include <juce_core/juce_core.h>

// When this module was compiled: "Mmm dd yyyy, hh:mm:ss", as the compiler writes the date
// (a day below 10 has a blank before it).
juce::String getBuildDate();
