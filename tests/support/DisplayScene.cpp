#include "support/DisplayScene.h"

#include <cmath>

namespace testing_support
{
    namespace
    {
        struct Band
        {
            const char* name;
            float frequency, gain, q;
            int style;
        };

        // Bell, flat top, high shelf (style 1).
        constexpr Band bands[] { { "I", 180.0f, -4.5f, 1.4f, 0 }, { "II", 1600.0f, 2.5f, 0.9f, 3 }, { "III", 7000.0f, -3.0f, 0.7f, 1 } };

        // The magnitude of an analogue peaking filter, in dB.
        double bellDb (double f, const Band& b)
        {
            const double a = std::pow (10.0, b.gain / 40.0);
            const double x = f / b.frequency;
            const double d = (1.0 - x * x) * (1.0 - x * x);
            const double num = d + std::pow (x * a / b.q, 2.0);
            const double den = d + std::pow (x / (a * b.q), 2.0);
            return 10.0 * std::log10 (num / den);
        }

        // A flat top: a bell widened into a plateau.
        double flatTopDb (double f, const Band& b)
        {
            const double octaves = std::log2 (f / b.frequency);
            return b.gain / (1.0 + std::pow (std::abs (octaves) / b.q, 6.0));
        }

        // A shelf as a smooth step in log frequency.
        double shelfDb (double f, const Band& b)
        {
            return b.gain * 0.5 * (1.0 + std::tanh (1.6 * std::log2 (f / b.frequency)));
        }

        double bandDb (double f, const Band& b)
        {
            return b.style == 0 ? bellDb (f, b) : b.style == 3 ? flatTopDb (f, b) : shelfDb (f, b);
        }

        // A repeatable wobble of a few dB that drifts with the tick: slow swells plus a little
        // grain per point.
        double wobble (int point, int tick)
        {
            const double s = std::sin (point * 12.9898 + tick * 0.37) * 43758.5453;
            const double grain = s - std::floor (s) - 0.5;
            return 1.5 * std::sin (0.21 * point + 0.5 * tick) + 1.0 * std::sin (0.057 * point - 0.3 * tick) + grain;
        }
    }

    DisplayScene::DisplayScene (float scale, int width, int height)
    {
        display.getPlot().setHandleArea (&handles);

        for (const auto& b : bands)
            handles.addHandle (b.name, juce::Colour (0xffffcc99), b.frequency, 20.0f, 20000.0f, b.gain, -18.0f, 6.0f);

        for (int i = 0; i < handles.getNumHandles(); ++i)
            handles.setHandleStyle (i, bands[i].style);

        handles.setAllActive (true);
        handles.select (0);

        const int w = (int) ((float) width * scale + 0.5f);
        const int h = (int) ((float) height * scale + 0.5f);
        display.setBounds (0, 0, w, h);
        handles.setBounds ({ 0, 0, w, h });
        display.setScale (scale);
        display.setRange (-130.0f, 10.0f, 4.0f, 198000.0f);
        display.setNyquist (22050.0f);
        display.setAnalyserOutVisible (true);

        // The selected bell's region as the editor finds it.
        const auto& selected = bands[0];
        const float k = 0.4f * std::sqrt (selected.q);
        display.setBandRegion (k * selected.frequency, selected.frequency / k);

        // About 1/24 octave from 4 Hz to the top of the axis, both ends on the grid.
        constexpr int points = 305;

        for (int i = 0; i < points; ++i)
            grid.push_back (4.0 * std::pow (26460.0 / 4.0, (double) i / (points - 1)));

        main.resize (grid.size());
        band.resize (grid.size());

        for (size_t i = 0; i < grid.size(); ++i)
        {
            main[i] = 0.0;

            for (const auto& b : bands)
                main[i] += bandDb (grid[i], b);

            band[i] = bandDb (grid[i], selected);
        }

        output.resize (grid.size());
        sidechain.resize (grid.size());
    }

    void DisplayScene::setCurves (int tick)
    {
        double outputPower = 0.0, sidechainPower = 0.0;

        for (size_t i = 0; i < grid.size(); ++i)
        {
            const double f = grid[i];
            const double octave = std::log2 (f / 1000.0);
            // Rolled off below 30 Hz and above 18 kHz, nearly flat after the display's tilt,
            // with the harmonics of 110 Hz standing out.
            const double rolloff = -12.0 * std::log2 (1.0 + std::pow (30.0 / f, 4.0)) - 40.0 * std::log2 (1.0 + std::pow (f / 18000.0, 6.0));
            const double harmonic = std::abs (f / 110.0 - std::round (f / 110.0)) < 0.06 && f < 2500.0 ? 9.0 : 0.0;
            output[i] = std::max (-200.0, -42.0 - 1.5 * octave + rolloff + harmonic + wobble ((int) i, tick));
            sidechain[i] = std::max (-200.0, -50.0 - 9.0 * octave * octave / 4.0 + rolloff + wobble ((int) i + 7, tick));
            outputPower += std::pow (10.0, (output[i] + main[i]) / 10.0);
            sidechainPower += std::pow (10.0, sidechain[i] / 10.0);
        }

        display.setCurves (grid.data(), main.data(), output.data(), (int) grid.size(), band.data(), sidechain.data(), false);

        const auto n = (double) grid.size();
        display.setSpectrumAverage ((float) (10.0 * std::log10 (sidechainPower / n)),
                                    (float) (10.0 * std::log10 (outputPower / n)));
    }
}
