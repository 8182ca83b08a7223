// Built with AVX2 (see CMakeLists.txt): reached only through DetectorGroups::setPath.
#include "product/dsp/DetectorKernels.h"

#if VELUNOR_WIDE_KERNELS
#include "product/dsp/WideDetectors.h"

namespace wide_kernels
{
    // Four mono detectors to a register; a lone one runs as it would on its own.
    void processDetectorsAvx2 (DetectorBank<double>* banks, BandDetector<double>* const* detectors, const double* const* in,
                               double* const* out, int count, int n) noexcept
    {
        const int size[] = { count, 0 };
        const int lanes[] = { count > 1 ? 4 : 0, 0 };
        runGroups (banks, detectors, in, out, n, size, lanes, count > 0 ? 1 : 0);
    }

    // Two stereo detectors to a register.
    void processDetectorsAvx2 (DetectorBank<S_Sample>* banks, BandDetector<S_Sample>* const* detectors,
                               const S_Sample* const* in, S_Sample* const* out, int count, int n) noexcept
    {
        const int size[] = { count < 2 ? count : 2, count > 2 ? count - 2 : 0 };
        const int lanes[] = { size[0] == 2 ? 4 : 0, size[1] == 2 ? 4 : 0 };
        runGroups (banks, detectors, in, out, n, size, lanes, (size[0] > 0 ? 1 : 0) + (size[1] > 0 ? 1 : 0));
    }

    void releaseDetectorsAvx2 (DetectorBank<double>* banks) noexcept { releaseAll (banks); }
    void releaseDetectorsAvx2 (DetectorBank<S_Sample>* banks) noexcept { releaseAll (banks); }
}
#endif
