#pragma once

#include <juce_graphics/juce_graphics.h>

// The maker's mark: a lens outline holding a bell-shaped band, as a path in a box of its own
// (80 x 48 units); drawing scales it into place. Loaded once from the embedded data.
const juce::Path& getMakersMark();
