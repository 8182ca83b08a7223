#include "Gallery.h"

#include "support/DesktopWindows.h"
#include "support/DisplayScene.h"
#include "support/MessageLoop.h"

#include <atomic>

namespace
{
    // The analyser display drawn by OpenGL in a window of its own and read back from the X
    // server, rulers and logo included.
    void build (gallery::Sheet& sheet)
    {
        testing_support::DisplayScene scene (sheet.getScale(), 900, 480);
        scene.setCurves (0);

        std::atomic<int> frames { 0 };
        scene.display.getPlot().setFrameObserver ([&frames] (MagnitudePlot&) { ++frames; });

        testing_support::DesktopWindow window (scene.display, scene.getWidth(), scene.getHeight());

        // Until the frames have settled and the framework has painted the rulers over them.
        testing_support::runMessagesUntil ([&frames] { return frames > 0; }, std::chrono::seconds (10));

        for (int seen = -1; seen != frames;)
        {
            seen = frames;
            testing_support::runMessagesUntil ([] { return false; }, std::chrono::milliseconds (200));
        }

        const auto image = window.grab();
        scene.display.getPlot().setFrameObserver (nullptr);

        sheet.row ("Analyser display: filter curve, selected band, sidechain and output spectra, grid, rulers, handles");
        sheet.add ("bell selected, flat top, high shelf", image.getWidth(), image.getHeight(),
                   [image] (juce::Graphics& g) { g.drawImageAt (image, 0, 0); });
    }

    const gallery::PageRegistration page ("analyser-display", build);
}
