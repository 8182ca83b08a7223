#pragma once

#include "product/editor/FrequencyMagnitudeDisplay.h"
#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace display_test
{
    // A plot whose data image can be read and whose shader sources can be replaced.
    class TestPlot  : public MagnitudePlot
    {
    public:
        juce::Image getDataImage() const
        {
            const juce::ScopedLock sl (plotLock);
            return dataImage.createCopy();
        }

        int getColumnsInUse() const
        {
            const juce::ScopedLock sl (plotLock);
            return columnsInUse;
        }

        // Replaces the text of one resource (or of all, with a null name); empty to restore.
        void replaceShaderText (const char* resourceName, const juce::String& text)
        {
            const juce::ScopedLock sl (plotLock);
            replacedResource = resourceName;
            replacement = text;
        }

    protected:
        juce::String getShaderText (const char* resourceName) const override
        {
            const juce::ScopedLock sl (plotLock);

            if (replacement.isNotEmpty() && (replacedResource == nullptr || juce::String (replacedResource) == resourceName))
                return replacement;

            return MagnitudePlot::getShaderText (resourceName);
        }

    private:
        const char* replacedResource = nullptr;
        juce::String replacement;
    };

    // A frequency grid of n points from lo to hi, logarithmically spaced, with 1 kHz on it.
    inline std::vector<double> logGrid (int n, double lo, double hi)
    {
        std::vector<double> grid;

        for (int i = 0; i < n; ++i)
            grid.push_back (lo * std::pow (hi / lo, (double) i / (n - 1)));

        grid.push_back (1000.0);
        std::sort (grid.begin(), grid.end());
        return grid;
    }

    // Counts the frames a plot draws and reads back the ones asked for from its framebuffer.
    class FrameRecorder
    {
    public:
        explicit FrameRecorder (MagnitudePlot& p) : plot (p)
        {
            plot.setFrameObserver ([this] (MagnitudePlot& drawn)
            {
                auto image = capturing ? drawn.readFrame() : juce::Image();
                const std::lock_guard<std::mutex> lock (mutex);

                if (image.isValid())
                    last = image;

                ++frames;
            });
        }

        ~FrameRecorder()
        {
            plot.setFrameObserver (nullptr);
        }

        int count() const
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return frames;
        }

        // A frame drawn after this call (one is asked for), once no further frame has followed
        // for a while: animations have settled. Null when none came.
        juce::Image settledFrame (std::chrono::milliseconds quiet = std::chrono::milliseconds (150))
        {
            return settle ([this] { plot.requestFrame(); }, quiet);
        }

        // The same, with the frame started by the framework directly, as a repaint of one of the
        // plot's children starts it: the message thread publishes nothing for it.
        juce::Image settledFrameStartedDirectly (std::chrono::milliseconds quiet = std::chrono::milliseconds (150))
        {
            return settle ([this] { plot.openGLContext.triggerRepaint(); }, quiet);
        }

    private:
        juce::Image settle (const std::function<void()>& start, std::chrono::milliseconds quiet)
        {
            capturing = true;
            const int before = count();
            start();

            if (! testing_support::runMessagesUntil ([&] { return count() > before; }, std::chrono::seconds (10)))
            {
                capturing = false;
                return {};
            }

            for (;;)
            {
                const int seen = count();

                if (! testing_support::runMessagesUntil ([&] { return count() > seen; }, quiet))
                    break;
            }

            capturing = false;
            const std::lock_guard<std::mutex> lock (mutex);
            return last.createCopy();
        }

        MagnitudePlot& plot;
        mutable std::mutex mutex;
        std::atomic<bool> capturing { false };
        juce::Image last;
        int frames = 0;
    };

    // Brightness of a pixel, 0 to 765.
    inline int brightness (juce::Colour c)
    {
        return c.getRed() + c.getGreen() + c.getBlue();
    }
}
