#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace testing_support
{
    // The component and its children painted into a transparent image of its size.
    juce::Image renderComponent (juce::Component& component);

    // The point at an angle on a circle, with the framework's angle convention for arcs and pie
    // segments: radians, 0 at twelve o'clock, growing clockwise.
    juce::Point<float> pointAtAngle (juce::Point<float> centre, float radius, float radians);

    // The colour at a point, taken from the pixel that contains it.
    juce::Colour pixelAt (const juce::Image& image, juce::Point<float> point);

    // The smallest rectangle holding every pixel with at least that alpha (empty if none), and
    // the number of such pixels.
    juce::Rectangle<int> inkBounds (const juce::Image& image, juce::uint8 minimumAlpha = 1);
    int countInkedPixels (const juce::Image& image, juce::uint8 minimumAlpha = 1);

    // How two images of one size differ in their colour channels.
    struct ImageDifference
    {
        int pixels = 0;         // pixels differing by more than the tolerance in a channel
        int largest = 0;        // the largest difference of a channel
        juce::Point<int> first { -1, -1 };
    };

    ImageDifference compareColours (const juce::Image& a, const juce::Image& b, int tolerance);
}
