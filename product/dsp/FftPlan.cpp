#include "product/dsp/FftPlan.h"

#include <fftw3.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <utility>

namespace
{
    constexpr std::size_t bufferAlignment = 64;

    // FFTW's planner keeps process-wide state, so creating and destroying plans is serialised
    // across every analyser of every instance; executing an existing plan needs no lock.
    std::mutex& plannerLock()
    {
        static std::mutex lock;
        return lock;
    }

    // Plans alive in the process, under plannerLock. The planner's own memory goes back when the
    // last plan goes: FFTW keeps it in its library's globals, which a host unloading the plug-in
    // (and with it FFTW) would otherwise leak on every load.
    int livePlans = 0;

    void cleanUpPlannerIfUnused() noexcept
    {
        if (livePlans == 0)
            fftw_cleanup();
    }

    double& laneOf (double& x, int) noexcept { return x; }
    double laneOf (const double& x, int) noexcept { return x; }
    double& laneOf (S_Sample& x, int lane) noexcept { return lane == 0 ? x.left : x.right; }
    double laneOf (const S_Sample& x, int lane) noexcept { return lane == 0 ? x.left : x.right; }

    template <typename T> constexpr int laneCount = 1;
    template <> constexpr int laneCount<S_Sample> = 2;
}

//==============================================================================
template <typename T>
FftBuffer<T>::FftBuffer (FftBuffer&& other) noexcept
    : elements (std::exchange (other.elements, nullptr)),
      count (std::exchange (other.count, 0))
{
}

template <typename T>
FftBuffer<T>& FftBuffer<T>::operator= (FftBuffer&& other) noexcept
{
    if (this != &other)
    {
        release();
        elements = std::exchange (other.elements, nullptr);
        count = std::exchange (other.count, 0);
    }

    return *this;
}

template <typename T>
void FftBuffer<T>::allocate (std::size_t n)
{
    release();

    if (n == 0)
        return;

    auto* memory = ::operator new[] (n * sizeof (T), std::align_val_t { bufferAlignment });
    elements = static_cast<T*> (memory);
    std::uninitialized_fill_n (elements, n, T {});
    count = n;
}

template <typename T>
void FftBuffer<T>::release() noexcept
{
    if (elements == nullptr)
        return;

    ::operator delete[] (static_cast<void*> (elements), std::align_val_t { bufferAlignment });
    elements = nullptr;
    count = 0;
}

//==============================================================================
template <typename T>
bool FftPlan<T>::isSupportedSize (std::int32_t N) noexcept
{
    // The ordered layout needs the bin N/2, so N must be even.
    if (N < 2 || (N & 1) != 0)
        return false;

    for (const std::int32_t factor : { 2, 3, 5 })
        while (N % factor == 0)
            N /= factor;

    return N == 1;
}

template <typename T>
bool FftPlan<T>::create (std::int32_t N)
{
    release();

    if (! isSupportedSize (N))
        return false;

    real.allocate (static_cast<std::size_t> (N));
    spectrum.allocate (static_cast<std::size_t> (N + 2));

    {
        const std::lock_guard<std::mutex> lock (plannerLock());

        // ESTIMATE plans are deterministic and never touch the arrays while planning; the
        // input is refilled before every run, so FFTW may use it as scratch.
        plan = fftw_plan_dft_r2c_1d (N, real.data(),
                                     reinterpret_cast<fftw_complex*> (spectrum.data()),
                                     FFTW_ESTIMATE | FFTW_DESTROY_INPUT);

        if (plan != nullptr)
            ++livePlans;
        else
            cleanUpPlannerIfUnused();
    }

    if (plan == nullptr)
    {
        real.release();
        spectrum.release();
        return false;
    }

    size = N;
    return true;
}

template <typename T>
std::int32_t FftPlan<T>::release() noexcept
{
    if (plan != nullptr)
    {
        const std::lock_guard<std::mutex> lock (plannerLock());
        fftw_destroy_plan (plan);
        plan = nullptr;
        --livePlans;
        cleanUpPlannerIfUnused();
    }

    real.release();
    spectrum.release();
    size = 0;
    return 0;
}

template <typename T>
void FftPlan<T>::transform (const T* in, T* out) noexcept
{
    if (plan == nullptr)
        return;

    for (int lane = 0; lane < laneCount<T>; ++lane)
        transformLane (in, out, lane);
}

template <typename T>
void FftPlan<T>::transformLane (const T* in, T* out, int lane) noexcept
{
    const auto n = static_cast<std::size_t> (size);
    const auto half = n / 2;
    auto* x = real.data();
    const auto* c = spectrum.data();

    for (std::size_t i = 0; i < n; ++i)
        x[i] = laneOf (in[i], lane);

    fftw_execute (plan);

    // FFTW gives bins 0..N/2 as (re, im) pairs; bin 0 and bin N/2 are real.
    laneOf (out[0], lane) = c[0];
    laneOf (out[1], lane) = c[2 * half];

    for (std::size_t k = 1; k < half; ++k)
    {
        laneOf (out[2 * k], lane) = c[2 * k];
        laneOf (out[2 * k + 1], lane) = c[2 * k + 1];
    }
}

template class FftBuffer<double>;
template class FftBuffer<S_Sample>;
template class FftPlan<double>;
template class FftPlan<S_Sample>;
