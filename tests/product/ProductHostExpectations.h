#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

// What a host must see of the product, written out from the product's parameter table and
// presets (not taken from the code that builds them), and a test signal, for the tests that load
// the built plug-in modules.
namespace product_host
{
    struct ParameterExpectation
    {
        const char* name;
        const char* label;
        const char* defaultText;
        const char* choices;    // the texts of a stepped parameter's values, "|"-joined; empty when continuous
    };

    constexpr const char* offOn = "Off|On";
    constexpr const char* shapes = "Bell|Low Shelf|High Shelf|Flat Top";

    // In host order, which is the parameters' own order.
    inline const std::array<ParameterExpectation, 52> parameters {{
        { "Frequency", "Hz", "4000", "" },
        { "Bypass", "", "Off", offOn },
        { "Analyser In", "", "On", offOn },
        { "Analyser Out", "", "On", offOn },
        { "Even", "", "Off", offOn },
        { "Odd", "", "Off", offOn },
        { "BW", "", "10.0", "" },
        { "Shelf Q", "", "0.50", "" },
        { "Range", "dB", "0.0", "" },
        { "Shape", "", "Bell", shapes },
        { "Timing", "", "0.50", "" },
        { "Target Slope (old)", "dB/Oct", "4.5", "3.0|3.5|4.0|4.5|5.0|5.5|6.0" },
        { "Precision", "", "Precise", "Eco|Precise|Insane" },
        { "Stereo Mode", "", "Stereo", "Mono|Stereo|Sum/Diff|Sum|Diff|Left|Right|Dual Mono" },
        { "Sidechain Source", "", "Int", "Int|Ext" },
        { "Solo", "", "Off", offOn },
        { "Delta", "", "Off", offOn },
        { "Output Gain", "dB", "0.0", "" },
        { "Modulation Target", "", "Band", "Band|Wideband" },
        { "Use Equal Loudness Bypass", "", "Off", offOn },
        { "Filtered Energy Factor (old)", "%", "100", "2|5|10|15|20|25|50|75|100|125|150|200" },
        { "Analyzer Smoothing", "", "1/12 oct", "Raw|1/12 oct|Human" },
        { "Target Slope", "dB/Oct", "4.5", "" },
        { "Filtered Energy Factor", "%", "100.0", "" },
        { "Band 1 Active", "", "On", offOn },
        { "Band 1 Bypass", "", "Off", offOn },
        { "Selected Band", "", "0", "0|1|2" },

        { "Frequency", "Hz", "200", "" },
        { "BW", "", "10.0", "" },
        { "Shelf Q", "", "0.50", "" },
        { "Range", "dB", "0.0", "" },
        { "Shape", "", "Bell", shapes },
        { "Timing", "", "0.50", "" },
        { "Modulation Target", "", "Band", "Band|Wideband" },
        { "Band 2 Active", "", "Off", offOn },
        { "Even", "", "Off", offOn },
        { "Odd", "", "Off", offOn },
        { "Filtered Energy Factor", "%", "100.0", "" },
        { "Band 2 Bypass", "", "Off", offOn },

        { "Frequency", "Hz", "800", "" },
        { "BW", "", "10.0", "" },
        { "Shelf Q", "", "0.50", "" },
        { "Range", "dB", "0.0", "" },
        { "Shape", "", "Bell", shapes },
        { "Timing", "", "0.50", "" },
        { "Modulation Target", "", "Band", "Band|Wideband" },
        { "Band 3 Active", "", "Off", offOn },
        { "Even", "", "Off", offOn },
        { "Odd", "", "Off", offOn },
        { "Filtered Energy Factor", "%", "100.0", "" },
        { "Band 3 Bypass", "", "Off", offOn },

        { "MasterBypass", "", "Off", offOn },
    }};

    // Parameter indices the tests drive.
    enum Index : int
    {
        freq = 0, bypass = 1, analyserIn = 2, analyserOut = 3, bw = 6, range = 8, shape = 9, timing = 10,
        precision = 12, stereoMode = 13, sidechain = 14, outputGain = 17, range2 = 30, bandActive2 = 34,
        masterBypass = 51
    };

    constexpr int numQualities = 3, numChannelModes = 8, numPrograms = 47;

    // The normalised value of choice c of a stepped parameter with n choices.
    inline float choice (int c, int n)      { return (float) c / (float) (n - 1); }

    // Normalised positions, from the ranges: a logarithmic 20..20000 Hz, a linear -18..6 dB.
    inline double frequencyPosition (double hz)     { return std::log (hz / 20.0) / std::log (1000.0); }
    inline double rangePosition (double dB)         { return (dB + 18.0) / 24.0; }

    // The host's latency for each quality and rate, in samples.
    struct LatencyCase
    {
        double sampleRate;
        int quality;
        int latency;
    };

    inline const LatencyCase latencies[] {
        { 44100.0, 0, 864 }, { 44100.0, 1, 877 }, { 44100.0, 2, 880 },
        { 48000.0, 0, 925 }, { 48000.0, 1, 938 }, { 48000.0, 2, 941 },
    };

    // A few factory programs by host program number.
    struct ProgramName
    {
        int index;
        const char* name;
    };

    inline const ProgramName programNames[] {
        { 0, "Default" }, { 1, "Smooth DeEsser" }, { 2, "Fast DeEsser" }, { 6, "Plosive Removal" },
        { 11, "Depth Charge" }, { 16, "Lift Down" },
    };

    constexpr std::uint32_t fourCharCode (const char (&code)[5])
    {
        return ((std::uint32_t) (unsigned char) code[0] << 24) | ((std::uint32_t) (unsigned char) code[1] << 16)
             | ((std::uint32_t) (unsigned char) code[2] << 8) | (std::uint32_t) (unsigned char) code[3];
    }

    // Two decorrelated channels of tones and seeded noise, peak below 0.5, with a level that
    // swells and falls so the bands' detectors move.
    struct StereoSignal
    {
        std::vector<float> left, right;
    };

    inline StereoSignal testSignal (int numSamples, double sampleRate, std::uint32_t seed)
    {
        StereoSignal s { std::vector<float> ((size_t) numSamples), std::vector<float> ((size_t) numSamples) };
        std::mt19937 rng (seed);
        std::uniform_real_distribution<double> noise (-1.0, 1.0);
        const double twoPi = 6.283185307179586;

        for (int i = 0; i < numSamples; ++i)
        {
            const double t = (double) i / sampleRate;
            const double swell = 0.55 + 0.45 * std::sin (twoPi * 1.5 * t);
            s.left[(size_t) i] = (float) (swell * (0.2 * std::sin (twoPi * 220.0 * t) + 0.1 * std::sin (twoPi * 4000.0 * t)
                                                   + 0.05 * noise (rng)));
            s.right[(size_t) i] = (float) (swell * (0.2 * std::sin (twoPi * 330.0 * t) + 0.1 * std::sin (twoPi * 6100.0 * t)
                                                    + 0.05 * noise (rng)));
        }

        return s;
    }

    // Every sample finite and no louder than limit.
    inline bool allFinite (const StereoSignal& s, float limit = 1.0e5f)
    {
        for (const auto* channel : { &s.left, &s.right })
            for (const auto x : *channel)
                if (! std::isfinite (x) || std::abs (x) > limit)
                    return false;

        return true;
    }

    inline double rms (const std::vector<float>& x, size_t from)
    {
        double sum = 0.0;

        for (size_t i = from; i < x.size(); ++i)
            sum += (double) x[i] * x[i];

        return std::sqrt (sum / (double) std::max<size_t> (1, x.size() - from));
    }
}
