#include "support/RepaintCounter.h"

namespace testing_support
{
    RepaintCounter& RepaintCounter::install (juce::Component& component)
    {
        auto* counter = new RepaintCounter();
        component.setCachedComponentImage (counter);
        counter->reset();
        return *counter;
    }

    void RepaintCounter::reset()
    {
        wholeRepaints = 0;
        partialRepaints.clear();
    }

    // Returning false ends the repaint here: there is no window to pass it on to.
    bool RepaintCounter::invalidateAll()
    {
        ++wholeRepaints;
        return false;
    }

    bool RepaintCounter::invalidate (const juce::Rectangle<int>& area)
    {
        partialRepaints.push_back (area);
        return false;
    }
}
