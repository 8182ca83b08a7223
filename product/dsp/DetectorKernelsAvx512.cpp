// Built with AVX-512 (see CMakeLists.txt): reached only through detectorKernelFor.
#include "product/dsp/DetectorKernels.h"

#if VELUNOR_WIDE_KERNELS
#include "product/dsp/WideDetectors.h"

namespace wide_kernels
{
    // Up to four mono detectors in four lanes: there are never more than four.
    void processDetectorsAvx512 (BandDetector<double>* const* detectors, const double* const* in, double* const* out,
                                 int count, int n) noexcept
    {
        for (int k = 0; k < count; k += 4)
        {
            const int group = count - k < 4 ? count - k : 4;

            if (group == 1)
                detectors[k]->process (in[k], out[k], n);
            else
                processSideBySide<double, WideSample<4>> (detectors + k, in + k, out + k, group, n);
        }
    }

    // Three or four stereo detectors in eight lanes, two in four.
    void processDetectorsAvx512 (BandDetector<S_Sample>* const* detectors, const S_Sample* const* in, S_Sample* const* out,
                                 int count, int n) noexcept
    {
        for (int k = 0; k < count;)
        {
            const int group = count - k < 4 ? count - k : 4;

            if (group >= 3)
                processSideBySide<S_Sample, WideSample<8>> (detectors + k, in + k, out + k, group, n);
            else if (group == 2)
                processSideBySide<S_Sample, WideSample<4>> (detectors + k, in + k, out + k, group, n);
            else
                detectors[k]->process (in[k], out[k], n);

            k += group;
        }
    }
}
#endif
