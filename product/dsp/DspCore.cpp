/*
 * Builds DspCore here for both the mono and stereo sample types.
 */
#include "product/dsp/DspCore.h"

template class DspCore<double>;
template class DspCore<S_Sample>;
