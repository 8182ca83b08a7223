/*
 * Builds and runs half-band filters for 2x and 4x resampling. designHalfbandKernel makes the
 * windowed-sinc taps. HalfbandFilter splits them into the centre tap and the folded odd-distance
 * branch, and works in blocks of at most 32: pushBlock stores the block in a HistoryBuffer, and
 * the dot products are taken through the wide kernel in groups, then two windows at a time, then
 * one, before commit makes the block part of the history. HalfbandDecimator splits its input into
 * even and odd phases and delays the even one. HalfbandCascade chains two decimators through one
 * held sample.
 */
#include "product/dsp/HalfbandFilter.h"

#include <algorithm>
#include <cmath>

std::vector<double> designHalfbandKernel (int numTaps)
{
    constexpr double pi = 3.141592653589793;
    // 7-term Blackman-Harris window.
    constexpr double a[7] = { 0.2712203605850388, 0.4334446123274422, 0.2180041228929303,
                              0.06578534329560609, 0.01076186730534183, 0.0007700127105808265,
                              0.00001368088305992921 };

    std::vector<double> h ((size_t) std::max (numTaps, 0));
    const int c = (numTaps - 1) / 2;
    double sum = 0.0;

    for (int i = 0; i < numTaps; ++i)
    {
        // Example for numTaps 7: c is 3, so distance 0 gives 1, distances ±2 give 0, ±1 give
        // sin(pi/2)/(pi/2) ≈ 0.6366 and ±3 give -1/(1.5 pi) ≈ -0.2122.
        const int distance = i - c;
        double s;

        if (distance == 0)
            s = 1.0;
        else if (distance % 2 == 0)
            s = 0.0;   // the sinc's zeros at whole multiples
        else
        {
            const double v = 0.5 * distance;
            s = std::sin (pi * v) / (pi * v);
        }

        // x runs from 0 at the first tap to 1 at the last; a single tap uses 0, so there is no
        // division by zero.
        const double x = numTaps > 1 ? (double) i / (double) (numTaps - 1) : 0.0;
        const double w = a[0] - a[1] * std::cos (2.0 * pi * x) + a[2] * std::cos (4.0 * pi * x)
                       - a[3] * std::cos (6.0 * pi * x) + a[4] * std::cos (8.0 * pi * x)
                       - a[5] * std::cos (10.0 * pi * x) + a[6] * std::cos (12.0 * pi * x);
        h[(size_t) i] = s * w;
        sum += h[(size_t) i];
    }

    // After this the taps sum to 1, so a constant input leaves the filter scaled only by the stage
    // gain.
    for (auto& x : h)
        x /= sum;

    return h;
}

//==============================================================================
template <typename T>
HistoryBuffer<T>::HistoryBuffer (int size)
    : n (size)
{
    // Room for the window twice plus the headroom, in whole steps of 8 values.
    const int perStep = (int) (8 * sizeof (double) / sizeof (T) > 0 ? 8 * sizeof (double) / sizeof (T) : 1);
    int total = 2 * n + headroom;
    // Rounds up to a whole step: for double perStep is 8, so n 17 gives 2 * 17 + 32 = 66, rounded
    // up to 72.
    total = (total + perStep - 1) / perStep * perStep;
    storage.assign ((size_t) total, T {});
    // pushBlock writes down to index - count, and index may be 0, so up to 32 elements before work
    // must exist.
    work = storage.data() + headroom;
    // Starting at n leaves n free positions below the newest before push must move the window up.
    index = n;
}

template <typename T>
void HistoryBuffer<T>::clear() noexcept
{
    std::fill (storage.begin(), storage.end(), T {});
    index = n;
}

//==============================================================================
template <typename T>
HalfbandFilter<T>::HalfbandFilter (int numTaps, double gain)
    : kernel (designHalfbandKernel (numTaps)),
      history ((numTaps >> 1) + 1)
{
    const int a = numTaps >> 1;
    // The branch holds the taps at odd distances from the centre: for 7 taps a is 3 and bit 1 is
    // set, giving 4 (distances ±1, ±3); for 5 taps it gives 2 (±1).
    branchLength = (numTaps & 2) != 0 ? a + 1 : a;

    const int c = (numTaps - 1) / 2;
    std::vector<double> taps;

    // The odd test on i - c also holds for negative distances, since & 1 reads the low bit of the
    // two's-complement value.
    for (int i = 0; i < numTaps; ++i)
        if (((i - c) & 1) != 0)
            taps.push_back (kernel[(size_t) i] * gain);

    // The branch is symmetric (its length is always even), so each tap serves a pair of
    // inputs: half the multiplies. The first half's values stand for both.
    halfLength = branchLength / 2;
    // For 7 taps halfLength is 2 and paddedHalf 4, so branch[2] and branch[3] stay zero and the
    // four-way loops need no tail.
    paddedHalf = (halfLength + 3) / 4 * 4;
    branch.assign ((size_t) paddedHalf, T (0.0));

    for (int j = 0; j < halfLength; ++j)
        branch[(size_t) j] = T (taps[(size_t) j]);

    centre = kernel[(size_t) c] * gain;
}

template <typename T>
void HalfbandFilter<T>::dot (const T* x, T& out) const noexcept
{
    // x[j] and x[b - 1 - j] share tap j; the padding taps are zero and read inside the window.
    const T* b = branch.data();
    // r is the window's last sample, so r[-j] mirrors x[j]: for branchLength 4, j 0 and 1 pair
    // x[0] + x[3] and x[1] + x[2], while j 2 and 3 meet zero taps.
    const T* r = x + branchLength - 1;
    T s0 {}, s1 {}, s2 {}, s3 {};

    for (int j = 0; j < paddedHalf; j += 4)
    {
        s0 += (x[j] + r[-j]) * b[j];
        s1 += (x[j + 1] + r[-j - 1]) * b[j + 1];
        s2 += (x[j + 2] + r[-j - 2]) * b[j + 2];
        s3 += (x[j + 3] + r[-j - 3]) * b[j + 3];
    }

    out = (s0 + s1) + (s2 + s3);
}

template <typename T>
void HalfbandFilter<T>::dotPair (const T* x, T& newer, T& older) const noexcept
{
    // The windows at x and x + 1 at once: each tap and most samples are loaded once for both.
    // Each sum is built exactly as dot builds it.
    const T* b = branch.data();
    const T* r = x + branchLength - 1;
    T s0 {}, s1 {}, s2 {}, s3 {}, t0 {}, t1 {}, t2 {}, t3 {};

    for (int j = 0; j < paddedHalf; j += 4)
    {
        s0 += (x[j] + r[-j]) * b[j];
        // The older window starts at x + 1 and ends at r + 1, so its terms are x[j + 1] and r[1 -
        // j], with the same tap b[j].
        t0 += (x[j + 1] + r[1 - j]) * b[j];
        s1 += (x[j + 1] + r[-j - 1]) * b[j + 1];
        t1 += (x[j + 2] + r[-j]) * b[j + 1];
        s2 += (x[j + 2] + r[-j - 2]) * b[j + 2];
        t2 += (x[j + 3] + r[-j - 1]) * b[j + 2];
        s3 += (x[j + 3] + r[-j - 3]) * b[j + 3];
        t3 += (x[j + 4] + r[-j - 2]) * b[j + 3];
    }

    newer = (s0 + s1) + (s2 + s3);
    older = (t0 + t1) + (t2 + t3);
}

template <typename T>
void HalfbandFilter<T>::interpolate (const T* in, T* out, int count) noexcept
{
    const int centreOffset = branchLength / 2;

    while (count > 0)
    {
        const int m = std::min (count, 32);
        const T* newest = history.pushBlock (in, m);

        // Sample k's window starts m - 1 - k after the newest; the wide kernel takes as many
        // neighbours per step as it holds, the two-lane code two.
        int k = 0;

        if (windows.kernel != nullptr)
        {
            const int g = windows.width;
            T sums[HalfbandWindows<T>::maxWidth];

            for (; k + g <= m; k += g)
            {
                // first is the window of sample k + g - 1, and window w belongs to sample k + g -
                // 1 - w: with g 4 and k 0, sums[0] goes to sample 3 and sums[3] to sample 0.
                const T* first = newest + (m - g - k);
                windows.kernel (first, branch.data(), paddedHalf, branchLength, sums);

                for (int w = 0; w < g; ++w)
                {
                    const int j = k + g - 1 - w;
                    // Even outputs are the centre phase, read centreOffset samples into the
                    // window; odd outputs are the branch sums.
                    out[2 * j] = first[w + centreOffset] * centre;
                    out[2 * j + 1] = sums[w];
                }
            }
        }

        for (; k + 1 < m; k += 2)
        {
            // This is sample k + 1's window; sample k's starts one element later, so dotPair's
            // newer result is sample k + 1's branch output and its older one is sample k's.
            const T* window = newest + (m - 2 - k);
            out[2 * k] = window[1 + centreOffset] * centre;
            out[2 * k + 2] = window[centreOffset] * centre;
            dotPair (window, out[2 * k + 3], out[2 * k + 1]);
        }

        if (k < m)
        {
            const T* window = newest + (m - 1 - k);
            out[2 * k] = window[centreOffset] * centre;
            dot (window, out[2 * k + 1]);
        }

        // commit may move the window, so it comes only after every read through newest in this
        // block.
        history.commit (m);
        in += m;
        out += 2 * m;
        count -= m;
    }
}

template <typename T>
void HalfbandFilter<T>::decimate (const T* even, const T* odd, T* out, int count) noexcept
{
    while (count > 0)
    {
        const int m = std::min (count, 32);
        const T* newest = history.pushBlock (odd, m);

        int i = 0;

        if (windows.kernel != nullptr)
        {
            const int g = windows.width;
            T sums[HalfbandWindows<T>::maxWidth];

            for (; i + g <= m; i += g)
            {
                windows.kernel (newest + (m - g - i), branch.data(), paddedHalf, branchLength, sums);

                for (int w = 0; w < g; ++w)
                {
                    const int j = i + g - 1 - w;
                    // Same grouping as in interpolate: sums[w] belongs to sample i + g - 1 - w and
                    // is added to the centre phase of that sample's even input.
                    out[j] = even[j] * centre + sums[w];
                }
            }
        }

        for (; i + 1 < m; i += 2)
        {
            T older, newer;
            dotPair (newest + (m - 2 - i), newer, older);
            // The window at newest + m - 2 - i is sample i + 1's, so its older neighbour belongs
            // to sample i.
            out[i] = even[i] * centre + older;
            out[i + 1] = even[i + 1] * centre + newer;
        }

        if (i < m)
        {
            T sum;
            dot (newest + (m - 1 - i), sum);
            out[i] = even[i] * centre + sum;
        }

        history.commit (m);
        even += m;
        odd += m;
        out += m;
        count -= m;
    }
}

//==============================================================================
template <typename T>
HalfbandWindows<T> HalfbandWindows<T>::forPath (SimdPath path) noexcept
{
   #if VELUNOR_WIDE_KERNELS
    if (simd_path::isAvailable (path))
    {
        // Stereo: two windows to an AVX2 register, four to an AVX-512 one; mono: four either way.
        constexpr bool stereo = sizeof (T) == 2 * sizeof (double);

        if (path == SimdPath::avx512)
            return { &wide_kernels::dotWindowsAvx512, 4 };

        if (path == SimdPath::avx2)
            return { &wide_kernels::dotWindowsAvx2, stereo ? 2 : 4 };
    }
   #else
    (void) path;
   #endif

    // An empty result (no kernel, width 0) makes interpolate and decimate use only the pair and
    // single loops.
    return {};
}

//==============================================================================
template <typename T>
HalfbandDecimator<T>::HalfbandDecimator (int numTaps)
    : filter (numTaps, 1.0)
{
    // For a branch of 4 taps the even phase is delayed by ((4 + 1) >> 1) - 1 = 1 sample, and for 6
    // taps by 2.
    centreDelay.setLength ((std::uint32_t) (((filter.getBranchLength() + 1) >> 1) - 1));
}

template <typename T>
void HalfbandDecimator<T>::decimate (const T* in, T* out, int count) noexcept
{
    ScratchBuffer<T, 32> even, odd;

    while (count > 0)
    {
        const int m = std::min (count, 32);

        for (int i = 0; i < m; ++i)
        {
            even[i] = in[2 * i];
            // Even-indexed inputs feed the centre phase, odd-indexed ones the branch.
            odd[i] = in[2 * i + 1];
        }

        // The even phase is delayed in place before the filter reads it.
        centreDelay.process (even, m);
        filter.decimate (even, odd, out, m);
        in += 2 * m;
        out += m;
        count -= m;
    }
}

//==============================================================================
template <typename T>
HalfbandCascade<T>::HalfbandCascade (int tapsA, int tapsB)
    : stageA (tapsA), stageB (tapsB)
{
}

template <typename T>
void HalfbandCascade<T>::decimate (const T* in, T* out, int count) noexcept
{
    ScratchBuffer<T, 33> middle;

    while (count > 0)
    {
        // At most 16 outputs per pass, so stage B's 2 m outputs plus the held sample fit middle's
        // 33 elements.
        const int m = std::min (count, 16);

        // The stored intermediate sample comes out first; the newest is kept for the next call.
        middle[0] = state;
        stageB.decimate (in, middle + 1, 2 * m);
        // Example m 16: stage B fills middle[1] to middle[32]; middle[32] is held for the next
        // pass, and stage A reads middle[0] to middle[31], the 32 samples it needs for 16 outputs.
        state = middle[2 * m];
        stageA.decimate (middle, out, m);

        in += 4 * m;
        out += m;
        count -= m;
    }
}

// The template bodies are defined here, so each sample type is instantiated explicitly.
template struct HalfbandWindows<double>;
template struct HalfbandWindows<S_Sample>;
template class HistoryBuffer<double>;
template class HistoryBuffer<S_Sample>;
template class HalfbandFilter<double>;
template class HalfbandFilter<S_Sample>;
template class HalfbandDecimator<double>;
template class HalfbandDecimator<S_Sample>;
template class HalfbandCascade<double>;
template class HalfbandCascade<S_Sample>;
