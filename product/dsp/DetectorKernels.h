#pragma once

#include "product/dsp/BandDetector.h"
#include "product/dsp/SimdPath.h"

#include <cstddef>

// Room in which a wide path keeps one group of detectors' filters in its own layout from one
// block to the next, so their states do not move into the lanes and back every block. While a
// bank holds a detector, that detector's own filter states are out of date.
template <typename T>
struct DetectorBank
{
    static constexpr int maxMembers = 4;
    static constexpr std::size_t room = 16384;

    // The kernel aligns within it to 64 bytes. Zeroed when made, so that its pages are in
    // memory before the audio thread's first block writes it there.
    unsigned char storage[room + 64] {};
    BandDetector<T>* members[maxMembers] {};    // in lane order
    int count = 0;                              // 0: holds nothing
    int lanes = 0;                              // the layout: doubles per register

    DetectorBank() = default;
    DetectorBank (const DetectorBank&) = delete;
    DetectorBank& operator= (const DetectorBank&) = delete;
};

// Runs count detectors of one block, detector k from in[k] into out[k] (n samples each, at most
// 32), as its own process would. The wider paths run several detectors side by side and keep
// their filters in banks between blocks: release() hands the states back to the detectors,
// and must come before anything else runs, resets or redesigns them.
template <typename T>
class DetectorGroups
{
public:
    static constexpr int numBanks = 2;

    using Kernel = void (*) (DetectorBank<T>* banks, BandDetector<T>* const* detectors, const T* const* in,
                             T* const* out, int count, int n) noexcept;
    using Release = void (*) (DetectorBank<T>* banks) noexcept;

    DetectorGroups() = default;

    // The banks point at the detectors they hold.
    DetectorGroups (const DetectorGroups&) = delete;
    DetectorGroups& operator= (const DetectorGroups&) = delete;

    // Releases the banks, then runs on the path's kernel (an unavailable path gives the
    // narrowest: one detector at a time, nothing kept).
    void setPath (SimdPath path) noexcept;

    void process (BandDetector<T>* const* detectors, const T* const* in, T* const* out, int count, int n) noexcept
    {
        kernel (banks, detectors, in, out, count, n);
    }

    void release() noexcept { releaseBanks (banks); }

    // Whether a bank holds a detector (for tests).
    bool isHoldingAny() const noexcept;

private:
    Kernel kernel = &processOneByOne;
    Release releaseBanks = &releaseNothing;
    DetectorBank<T> banks[numBanks];

    static void processOneByOne (DetectorBank<T>*, BandDetector<T>* const* detectors, const T* const* in,
                                 T* const* out, int count, int n) noexcept;
    static void releaseNothing (DetectorBank<T>*) noexcept {}
};

// The kernels of the wide paths, each in a translation unit of its own built for its
// instruction set: only call one on a processor that has it.
namespace wide_kernels
{
    void processDetectorsAvx2 (DetectorBank<double>*, BandDetector<double>* const*, const double* const*, double* const*, int, int) noexcept;
    void processDetectorsAvx2 (DetectorBank<S_Sample>*, BandDetector<S_Sample>* const*, const S_Sample* const*, S_Sample* const*, int, int) noexcept;
    void processDetectorsAvx512 (DetectorBank<double>*, BandDetector<double>* const*, const double* const*, double* const*, int, int) noexcept;
    void processDetectorsAvx512 (DetectorBank<S_Sample>*, BandDetector<S_Sample>* const*, const S_Sample* const*, S_Sample* const*, int, int) noexcept;
    void releaseDetectorsAvx2 (DetectorBank<double>*) noexcept;
    void releaseDetectorsAvx2 (DetectorBank<S_Sample>*) noexcept;
    void releaseDetectorsAvx512 (DetectorBank<double>*) noexcept;
    void releaseDetectorsAvx512 (DetectorBank<S_Sample>*) noexcept;
}
