#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace testing_support
{
    // Counts a component's repaints by standing in for its cached image. The component owns it
    // and, while it is installed, paints nothing of its own: use it where repaints matter, not
    // pixels. Only a visible component reports repaints.
    class RepaintCounter : public juce::CachedComponentImage
    {
    public:
        // Installs a counter on the component and forgets the repaint that installing causes.
        static RepaintCounter& install (juce::Component& component);

        int getWholeRepaints() const noexcept                       { return wholeRepaints; }
        const std::vector<juce::Rectangle<int>>& getPartialRepaints() const noexcept { return partialRepaints; }
        int getTotalRepaints() const noexcept                       { return wholeRepaints + static_cast<int> (partialRepaints.size()); }
        void reset();

        void paint (juce::Graphics&) override {}
        bool invalidateAll() override;
        bool invalidate (const juce::Rectangle<int>& area) override;
        void releaseResources() override {}

    private:
        RepaintCounter() = default;

        int wholeRepaints = 0;
        std::vector<juce::Rectangle<int>> partialRepaints;
    };
}
