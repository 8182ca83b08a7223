#pragma once

#include <vector>

// One analyser spectrum as handed to the editor: with K = N/2 + 1 bins of an N-point
// transform at rate r, first the K bin frequencies k * r / N in Hz, then per bin the four
// values {re0, im0, re1, im1} (channel 0, then channel 1; a one-channel analyser repeats its
// channel). 5K doubles in all.
using SpectrumFrame = std::vector<double>;
