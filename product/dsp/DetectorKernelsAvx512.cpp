// Built with AVX-512 (see CMakeLists.txt): reached only through DetectorGroups::setPath.
#include "product/dsp/DetectorKernels.h"

#if VELUNOR_WIDE_KERNELS
#include "product/dsp/WideDetectors.h"

namespace wide_kernels
{
    // Up to four mono detectors in four lanes: there are never more than four.
    void processDetectorsAvx512 (DetectorBank<double>* banks, BandDetector<double>* const* detectors,
                                 const double* const* in, double* const* out, int count, int n) noexcept
    {
        const int size[] = { count, 0 };
        const int lanes[] = { count > 1 ? 4 : 0, 0 };
        runGroups (banks, detectors, in, out, n, size, lanes, count > 0 ? 1 : 0);
    }

    // Three or four stereo detectors in eight lanes, two in four.
    void processDetectorsAvx512 (DetectorBank<S_Sample>* banks, BandDetector<S_Sample>* const* detectors,
                                 const S_Sample* const* in, S_Sample* const* out, int count, int n) noexcept
    {
        const int size[] = { count, 0 };
        const int lanes[] = { count > 2 ? 8 : (count == 2 ? 4 : 0), 0 };
        runGroups (banks, detectors, in, out, n, size, lanes, count > 0 ? 1 : 0);
    }

    void releaseDetectorsAvx512 (DetectorBank<double>* banks) noexcept { releaseAll (banks); }
    void releaseDetectorsAvx512 (DetectorBank<S_Sample>* banks) noexcept { releaseAll (banks); }
}
#endif
