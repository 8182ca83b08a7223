// Built with AVX2 (see CMakeLists.txt): reached only through detectorKernelFor.
#include "product/dsp/DetectorKernels.h"

#if VELUNOR_WIDE_KERNELS
#include "product/dsp/WideDetectors.h"

namespace wide_kernels
{
    // Four mono detectors to a register; a lone one runs as it would on its own.
    void processDetectorsAvx2 (BandDetector<double>* const* detectors, const double* const* in, double* const* out,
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

    // Two stereo detectors to a register.
    void processDetectorsAvx2 (BandDetector<S_Sample>* const* detectors, const S_Sample* const* in, S_Sample* const* out,
                               int count, int n) noexcept
    {
        int k = 0;

        for (; k + 2 <= count; k += 2)
            processSideBySide<S_Sample, WideSample<4>> (detectors + k, in + k, out + k, 2, n);

        if (k < count)
            detectors[k]->process (in[k], out[k], n);
    }
}
#endif
