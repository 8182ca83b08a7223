/*
 * Helpers that paint a component into an image and measure it: the pixel under a point, the bounds
 * and count of pixels at or above an alpha, and a per-channel comparison of two images. The two
 * inked-pixel measures share one row-major scan.
 */
#include "support/PixelProbe.h"

#include <algorithm>
#include <cmath>

namespace testing_support
{
    juce::Image renderComponent (juce::Component& component)
    {
        // At least 1 x 1, so a component of zero size still gives an image; cleared to transparent
        // so unpainted areas keep alpha 0.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        juce::Graphics g (image);
        component.paintEntireComponent (g, true);
        return image;
    }

    juce::Point<float> pointAtAngle (juce::Point<float> centre, float radius, float radians)
    {
        // Screen y grows downwards, hence the minus: 0 radians gives (cx, cy - r), pi / 2 gives
        // (cx + r, cy).
        return { centre.x + radius * std::sin (radians), centre.y - radius * std::cos (radians) };
    }

    juce::Colour pixelAt (const juce::Image& image, juce::Point<float> point)
    {
        // Flooring picks the containing pixel: (2.7, 3.2) reads (2, 3), and -0.5 maps to -1 rather
        // than 0.
        return image.getPixelAt (static_cast<int> (std::floor (point.x)), static_cast<int> (std::floor (point.y)));
    }

    namespace
    {
        template <typename Visit>
        void forEachInkedPixel (const juce::Image& image, juce::uint8 minimumAlpha, Visit&& visit)
        {
            const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

            for (int y = 0; y < image.getHeight(); ++y)
                for (int x = 0; x < image.getWidth(); ++x)
                    if (pixels.getPixelColour (x, y).getAlpha() >= minimumAlpha)
                        visit (x, y);
        }
    }

    juce::Rectangle<int> inkBounds (const juce::Image& image, juce::uint8 minimumAlpha)
    {
        juce::Rectangle<int> bounds;

        forEachInkedPixel (image, minimumAlpha, [&bounds] (int x, int y)
        {
            const juce::Rectangle<int> pixel (x, y, 1, 1);
            // The first inked pixel replaces the empty start and later ones widen it: pixels (3,
            // 4) and (7, 2) give x 3, y 2, width 5, height 3.
            bounds = bounds.isEmpty() ? pixel : bounds.getUnion (pixel);
        });

        return bounds;
    }

    int countInkedPixels (const juce::Image& image, juce::uint8 minimumAlpha)
    {
        int count = 0;
        forEachInkedPixel (image, minimumAlpha, [&count] (int, int) { ++count; });
        return count;
    }

    ImageDifference compareColours (const juce::Image& a, const juce::Image& b, int tolerance)
    {
        ImageDifference d;

        for (int y = 0; y < a.getHeight(); ++y)
        {
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto p = a.getPixelAt (x, y);
                const auto q = b.getPixelAt (x, y);
                // Alpha is not compared; a pixel's difference is its largest over red, green and
                // blue, and largest below takes in pixels within tolerance too.
                const int diff = std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                             std::abs (p.getBlue() - q.getBlue()) });
                d.largest = std::max (d.largest, diff);

                // The post-increment sets first only for the first pixel over tolerance in
                // row-major order.
                if (diff > tolerance && d.pixels++ == 0)
                    d.first = { x, y };
            }
        }

        return d;
    }
}
