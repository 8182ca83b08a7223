/*
 * Stores the ruler's mark and repaints only when its value actually changes.
 */
#include "framework/lookandfeel/RotaryRuler.h"

void RotaryRuler::setMark (float newMark)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wfloat-equal")
    if (newMark == mark)
        return;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    mark = newMark;
    repaint();
}
