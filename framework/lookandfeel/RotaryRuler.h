#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The ring of tick marks around a knob, with one extra tick at the mark (a normalised knob
// position) while the mark is above 0.
class RotaryRuler : public juce::Component
{
public:
    RotaryRuler() = default;

    // Repaints only when the mark changes (exact comparison), so the editor may set it every
    // frame.
    void setMark (float newMark);
    float getMark() const noexcept                  { return mark; }

private:
    float mark = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RotaryRuler)
};
