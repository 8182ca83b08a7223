// The display's OpenGL context comes and goes (the editor closed and opened again, the plot
// hidden and shown) while the message thread keeps handing it curves and moving its band
// handles, as the editor's frame tick does. The rendering thread re-reads every layer whenever
// its context comes up and draws the handles in every frame, so this also runs under
// ThreadSanitizer.
#include "DisplayTestSupport.h"

#include <gtest/gtest.h>

using namespace display_test;

#if defined (__SANITIZE_THREAD__)
// Mesa's OpenGL driver and the X libraries are not instrumented and synchronise their own
// threads in ways ThreadSanitizer cannot follow; only this program's own accesses are checked.
extern "C" const char* __tsan_default_options()
{
    return "ignore_noninstrumented_modules=1";
}
#endif

TEST (DisplayContext, ComesBackWithTheCurvesWhileTheyKeepFlowing)
{
    constexpr int width = 480, height = 360;
    BandHandleArea handles;
    FrequencyMagnitudeDisplay display;
    display.getPlot().setHandleArea (&handles);
    handles.addHandle ("I", juce::Colour (0xffff3030), 1000.0f, 20.0f, 20000.0f, 0.0f, -18.0f, 6.0f);
    handles.addHandle ("II", juce::Colour (0xff3030ff), 100.0f, 20.0f, 20000.0f, 0.0f, -18.0f, 6.0f);
    handles.setBounds ({ 0, 0, width, height });
    handles.setAllActive (true);
    display.setRange (-130.0f, 10.0f, 4.0f, 26460.0f);
    display.setAnalyserOutVisible (true);
    FrameRecorder recorder (display.getPlot());

    // Each hand-over moves the curves; every other one changes the grid's length too, so the
    // layers' tables are reallocated.
    int tick = 0;
    const auto handOver = [&]
    {
        const auto grid = logGrid ((tick % 2) == 0 ? 120 : 90, 4.0, 26460.0);
        std::vector<double> flat (grid.size(), 0.0), spectrum, off (grid.size(), -200.0);

        for (const double f : grid)
            spectrum.push_back (-60.0 + 10.0 * std::sin (std::log (f) + 0.1 * tick));

        display.setCurves (grid.data(), flat.data(), spectrum.data(), (int) grid.size(), flat.data(), spectrum.data(), tick % 3 == 0);

        // The handles move, light up and change hands; the tick publishes them for the frames.
        handles.setHandleFrequency (0, 500.0f + 10.0f * (float) (tick % 50));
        handles.setHandleGain (1, -6.0f + 0.1f * (float) (tick % 60));
        handles.setHandleHover (tick % 2, true);
        handles.setHandleHover (1 - tick % 2, false);
        handles.select (tick % 7 == 0 ? 1 : 0);

        if (display.getPlot().publishHandles())
            display.getPlot().requestFrame();

        ++tick;
        return false;
    };

    // Hands curves over for a while, one every few milliseconds.
    const auto flow = [&] (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;
        testing_support::runMessagesUntil ([&] { handOver(); return juce::Time::getMillisecondCounter() >= end; },
                                           std::chrono::milliseconds (milliseconds + 1000));
    };

    // The flat main curve at 0 dB of the band scale.
    const auto showsTheMainCurve = [&]
    {
        const auto frame = recorder.settledFrame (std::chrono::milliseconds (60));

        if (! frame.isValid())
            return false;

        const int row = (int) (9.0 / 42.0 * height);
        return brightness (frame.getPixelAt (width / 2, row)) > brightness (frame.getPixelAt (width / 2, row + 30)) + 200;
    };

    for (int opened = 0; opened < 2; ++opened)
    {
        testing_support::DesktopWindow window (display, width, height);
        flow (100);
        EXPECT_TRUE (showsTheMainCurve()) << opened;

        // Hidden and shown: the context goes and comes back on the same window, each time
        // re-reading the layers while they change.
        for (int shown = 0; shown < 3; ++shown)
        {
            display.getPlot().setVisible (false);
            flow (20);
            display.getPlot().setVisible (true);
            flow (60);
        }

        EXPECT_TRUE (showsTheMainCurve()) << opened;
    }

    // Closed: curves still arrive with no context at all.
    const int before = tick;
    flow (40);
    EXPECT_GT (tick, before);
}
