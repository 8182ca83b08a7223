#pragma once

#include "product/dsp/Biquad.h"
#include "product/dsp/OnePole.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

// Measuring tools for the filter tests, written from the textbook definitions and kept apart
// from the code under test.
namespace dsp_test
{
    constexpr double pi = 3.14159265358979323846;

    // H (e^(j 2 pi f)) of b0 + b1 z^-1 + b2 z^-2 over 1 - p1 z^-1 - p2 z^-2.
    inline std::complex<double> digitalResponse (const BiquadCoefficients& c, double f)
    {
        const std::complex<long double> z1 = std::polar (1.0L, -2.0L * (long double) pi * (long double) f);
        const auto z2 = z1 * z1;
        const auto num = (long double) c.b0 + (long double) c.b1 * z1 + (long double) c.b2 * z2;
        const auto den = 1.0L - (long double) c.p1 * z1 - (long double) c.p2 * z2;
        const auto h = num / den;
        return { (double) h.real(), (double) h.imag() };
    }

    template <typename Cascade>
    std::complex<double> cascadeResponse (const Cascade& cascade, double f)
    {
        std::complex<double> h (1.0, 0.0);

        for (int i = 0; i < cascade.size(); ++i)
            h *= digitalResponse (cascade[i].coefficients, f);

        return h;
    }

    // (b2 s^2 + b1 s + b0) / (a2 s^2 + a1 s + a0) at s = j w, in long double.
    inline std::complex<double> analogResponse (double b2, double b1, double b0,
                                                double a2, double a1, double a0, double w)
    {
        const std::complex<long double> s (0.0L, (long double) w);
        const auto h = ((long double) b2 * s * s + (long double) b1 * s + (long double) b0)
                     / ((long double) a2 * s * s + (long double) a1 * s + (long double) a0);
        return { (double) h.real(), (double) h.imag() };
    }

    inline double decibels (std::complex<double> h) { return 20.0 * std::log10 (std::abs (h)); }

    // The analog frequency (relative to the prewarp frequency f0) that the bilinear transform
    // prewarped at f0 maps onto the digital frequency f: tan (pi f) / tan (pi f0).
    inline double warpedFrequency (double f, double f0)
    {
        return std::tan (pi * f) / std::tan (pi * f0);
    }

    inline std::vector<double> noise (int n, std::uint32_t seed, double amplitude = 1.0)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<double> d (-amplitude, amplitude);
        std::vector<double> v ((size_t) n);

        for (auto& x : v)
            x = d (rng);

        return v;
    }

    inline std::vector<double> sine (int n, double f, double amplitude, double phase = 0.0)
    {
        std::vector<double> v ((size_t) n);

        for (int i = 0; i < n; ++i)
            v[(size_t) i] = amplitude * std::sin (2.0 * pi * f * i + phase);

        return v;
    }

    inline bool sameBits (double a, double b)
    {
        std::uint64_t x, y;
        std::memcpy (&x, &a, sizeof (x));
        std::memcpy (&y, &b, sizeof (y));
        return x == y;
    }
}
