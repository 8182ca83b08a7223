/*
 * Parses the embedded mark path on the first call and returns that same object to every caller.
 */
#include "framework/lookandfeel/MakersMark.h"

#include "resources/Resources.h"

const juce::Path& getMakersMark()
{
    static const juce::Path mark = []
    {
        juce::Path p;
        p.loadPathFromData (BinaryData::makersMark_path, static_cast<size_t> (BinaryData::makersMark_pathSize));
        return p;
    }();

    return mark;
}
