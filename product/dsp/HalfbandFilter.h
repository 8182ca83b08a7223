#pragma once

#include "product/dsp/DelayLine.h"
#include "product/dsp/SampleTypes.h"
#include "product/dsp/SimdPath.h"

#include <juce_core/juce_core.h>

#include <vector>

// The taps of a half-band low-pass of numTaps (odd) taps: a sinc at half the Nyquist rate under
// a 7-term Blackman-Harris window, normalised to sum 1. Every second tap from the centre is 0.
std::vector<double> designHalfbandKernel (int numTaps);

//==============================================================================
// The newest n samples of a stream, newest first and contiguous, so a dot product with a kernel
// reads them in one run without wrapping. 32 elements of headroom before the working part take
// a whole block of writes before the window is moved back.
template <typename T>
class HistoryBuffer
{
public:
    static constexpr int headroom = 32;

    explicit HistoryBuffer (int size);

    // The newest sample; the older ones follow it.
    const T* newest() const noexcept { return work + index; }

    void push (T x) noexcept
    {
        if (index == 0)
            moveWindowUp (0);

        work[--index] = x;
    }

    // Stores count (at most 32) samples, x[0] first, and returns the position of the newest;
    // the window of x[k] starts count - 1 - k elements after it. commit (count) then makes
    // them part of the history.
    T* pushBlock (const T* x, int count) noexcept
    {
        jassert (count >= 0 && count <= headroom);

        for (int k = 0; k < count; ++k)
            work[index - 1 - k] = x[k];

        return work + index - count;
    }

    void commit (int count) noexcept
    {
        if (index < count)
            moveWindowUp (index - count);
        else
            index -= count;
    }

    void clear() noexcept;

    int size() const noexcept { return n; }

private:
    std::vector<T> storage;
    T* work = nullptr;      // storage + headroom
    int n = 0;
    int index = 0;          // position of the newest sample in the working part

    // Copies the n samples from position `from` to the top half; the newest is then at n.
    void moveWindowUp (int from) noexcept
    {
        for (int i = n - 1; i >= 0; --i)
            work[n + i] = work[from + i];

        index = n;
    }
};

//==============================================================================
// out[g] = the branch's dot product with the window at x + g, for g below the kernel's width:
// neighbouring output windows side by side in one wide register, each summed as the two-lane
// code sums it. branch holds paddedHalf taps (lanes equal), the window branchLength samples.
template <typename T>
using HalfbandWindowsKernel = void (*) (const T* x, const T* branch, int paddedHalf, int branchLength, T* out) noexcept;

template <typename T>
struct HalfbandWindows
{
    static constexpr int maxWidth = 4;

    HalfbandWindowsKernel<T> kernel = nullptr;   // none: the two-lane code alone
    int width = 0;

    // The kernel of a path, if it has one and the processor can run it.
    static HalfbandWindows forPath (SimdPath path) noexcept;
};

// The kernels of the wide paths, each in a translation unit of its own built for its
// instruction set: only call one on a processor that has it.
namespace wide_kernels
{
    void dotWindowsAvx2 (const double*, const double*, int, int, double*) noexcept;
    void dotWindowsAvx2 (const S_Sample*, const S_Sample*, int, int, S_Sample*) noexcept;
    void dotWindowsAvx512 (const double*, const double*, int, int, double*) noexcept;
    void dotWindowsAvx512 (const S_Sample*, const S_Sample*, int, int, S_Sample*) noexcept;
}

//==============================================================================
// One half-band stage in polyphase form: the taps at an odd distance from the centre (the
// branch, times the stage gain) and the centre tap. Interpolators are built with gain 2 so the
// zero-stuffed signal keeps its level; decimators with gain 1.
template <typename T>
class HalfbandFilter
{
public:
    HalfbandFilter (int numTaps, double gain);

    // out receives 2 count samples: the centre phase from the input branchLength / 2 samples
    // back, the branch phase from the newest branchLength inputs.
    void interpolate (const T* in, T* out, int count) noexcept;

    // Decimation core: the odd inputs go through the branch, the even ones, already delayed by
    // the caller, through the centre. out[i] = centre even[i] + branch . odd history.
    void decimate (const T* even, const T* odd, T* out, int count) noexcept;

    void clear() noexcept { history.clear(); }

    // The vector path of the dot products; output bits are the same on each.
    void setSimdPath (SimdPath path) noexcept { windows = HalfbandWindows<T>::forPath (path); }

    int getBranchLength() const noexcept { return branchLength; }
    double getCentre() const noexcept { return centre; }
    const std::vector<double>& getKernel() const noexcept { return kernel; }

private:
    std::vector<double> kernel;
    std::vector<T> branch;        // the first half of the symmetric branch, zero-padded to a multiple of 4
    int branchLength = 0;
    int halfLength = 0;
    int paddedHalf = 0;
    double centre = 0.0;
    HistoryBuffer<T> history;
    HalfbandWindows<T> windows;

    // Four partial sums, added at the end. The result is stored whole (a two-lane value
    // returned by value would come back in two halves).
    void dot (const T* x, T& out) const noexcept;
    // dot at x (newer) and at x + 1 (older) in one pass.
    void dotPair (const T* x, T& newer, T& older) const noexcept;
};

//==============================================================================
// A half-band decimator: the stage with gain 1 and the delay of its centre phase,
// ((b + 1) >> 1) - 1 samples for a branch of b taps.
template <typename T>
class HalfbandDecimator
{
public:
    explicit HalfbandDecimator (int numTaps);

    // in holds 2 count samples, out receives count.
    void decimate (const T* in, T* out, int count) noexcept;

    void clear() noexcept
    {
        filter.clear();
        centreDelay.clear();
    }

    void setSimdPath (SimdPath path) noexcept { filter.setSimdPath (path); }

    int getBranchLength() const noexcept { return filter.getBranchLength(); }

private:
    HalfbandFilter<T> filter;
    DelayLine<T> centreDelay;
};

//==============================================================================
// Decimation by 4 in two half-band stages: stage B (the inner one, at 4x) then stage A (at 2x),
// with a one-sample delay between them that makes the whole delay an even number of samples.
template <typename T>
class HalfbandCascade
{
public:
    HalfbandCascade (int tapsA, int tapsB);

    // in holds 4 count samples, out receives count.
    void decimate (const T* in, T* out, int count) noexcept;

    void clear() noexcept
    {
        stageA.clear();
        stageB.clear();
        state = T {};
    }

    void setSimdPath (SimdPath path) noexcept
    {
        stageA.setSimdPath (path);
        stageB.setSimdPath (path);
    }

    int getBranchLengthA() const noexcept { return stageA.getBranchLength(); }
    int getBranchLengthB() const noexcept { return stageB.getBranchLength(); }

private:
    HalfbandDecimator<T> stageA, stageB;
    T state {};
};

//==============================================================================
// Two interpolators in a row: upsampling by 4.
template <typename T>
struct HalfbandInterpolatorPair
{
    HalfbandFilter<T> first, second;

    HalfbandInterpolatorPair (int tapsFirst, int tapsSecond)
        : first (tapsFirst, 2.0), second (tapsSecond, 2.0) {}

    // out receives 4 count samples; count at most 64.
    void interpolate (const T* in, T* out, int count) noexcept
    {
        jassert (count >= 0 && count <= 64);
        ScratchBuffer<T, 128> middle;
        first.interpolate (in, middle, count);
        second.interpolate (middle, out, 2 * count);
    }

    void clear() noexcept
    {
        first.clear();
        second.clear();
    }

    void setSimdPath (SimdPath path) noexcept
    {
        first.setSimdPath (path);
        second.setSimdPath (path);
    }
};
