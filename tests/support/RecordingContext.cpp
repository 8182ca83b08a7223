/*
 * A graphics context that records what is drawn, in device coordinates, for tests to inspect:
 * fills as paths with their fill, layer opacity and image-clip flag, glyphs with font, colour and
 * position, and the device bounds of drawn images. Built on an image it also forwards every call
 * to a software renderer, which then answers the clip queries; built on an area alone it tracks
 * the clip itself as device rectangles, with bounding boxes standing in for paths and image
 * alphas. Transform, clip, fill, font and layer opacity live in state, pushed by saveState and
 * beginTransparencyLayer and popped by restoreState and endTransparencyLayer.
 */
#include "support/RecordingContext.h"

#include <cmath>

namespace testing_support
{
    RecordingContext::RecordingContext (juce::Rectangle<int> area)
    {
        // With no renderer the clip starts as the whole area, in device coordinates.
        state.clip = juce::RectangleList<int> (area);
    }

    RecordingContext::RecordingContext (const juce::Image& image)
        : target (image),
          renderer (std::make_unique<juce::LowLevelGraphicsSoftwareRenderer> (image))
    {
        state.clip = juce::RectangleList<int> (image.getBounds());
    }

    RecordingContext::~RecordingContext() = default;

    std::vector<TextRun> RecordingContext::getTextRuns() const
    {
        std::vector<TextRun> runs;

        for (const auto& glyph : glyphs)
        {
            // A glyph extends the last run when font, colour, baseline y and layer opacity all
            // match; x is not checked. 'A' and 'B' drawn on one line in one style give "AB", and a
            // glyph on the next line starts a new run.
            const bool continues = ! runs.empty()
                                   && runs.back().font == glyph.font
                                   && runs.back().colour == glyph.colour
                                   && juce::approximatelyEqual (runs.back().origin.y, glyph.origin.y)
                                   && juce::approximatelyEqual (runs.back().layerOpacity, glyph.layerOpacity);

            if (continues)
                runs.back().text += juce::String::charToString (glyph.character);
            else
                runs.push_back ({ juce::String::charToString (glyph.character), glyph.font, glyph.colour,
                                  glyph.origin, glyph.layerOpacity });
        }

        return runs;
    }

    void RecordingContext::clearRecording()
    {
        fills.clear();
        glyphs.clear();
        images.clear();
    }

    juce::Rectangle<int> RecordingContext::toDevice (juce::Rectangle<int> r) const
    {
        // The rectangle through the current transform, rounded outwards: under scale 2, (1, 1, 3,
        // 3) becomes (2, 2, 6, 6), and a rotation gives the bounding box.
        return r.toFloat().transformedBy (state.transform).getSmallestIntegerContainer();
    }

    void RecordingContext::recordFill (juce::Path path, const juce::AffineTransform& transform)
    {
        // The call's own transform first, then the context's, leaving the path in device
        // coordinates.
        path.applyTransform (transform.followedBy (state.transform));

        RecordedFill recorded { std::move (path), state.fill, state.layerOpacity, state.clippedToImage };

        // Gradient end points move into device space and the fill's transform is reset, so a
        // recorded gradient reads in the same coordinates as its path.
        if (recorded.fill.isGradient())
        {
            const auto toDeviceSpace = recorded.fill.transform.followedBy (state.transform);
            auto& gradient = *recorded.fill.gradient;
            gradient.point1 = gradient.point1.transformedBy (toDeviceSpace);
            gradient.point2 = gradient.point2.transformedBy (toDeviceSpace);
            recorded.fill.transform = {};
        }

        fills.push_back (std::move (recorded));
    }

    //==============================================================================
    void RecordingContext::setOrigin (juce::Point<int> origin)
    {
        // The translation comes before the existing transform: with scale 2 in place, setOrigin
        // (10, 5) maps (0, 0) to (20, 10).
        state.transform = juce::AffineTransform::translation (origin.toFloat()).followedBy (state.transform);

        if (renderer != nullptr)
            renderer->setOrigin (origin);
    }

    void RecordingContext::addTransform (const juce::AffineTransform& transform)
    {
        state.transform = transform.followedBy (state.transform);

        if (renderer != nullptr)
            renderer->addTransform (transform);
    }

    float RecordingContext::getPhysicalPixelScaleFactor()
    {
        // Without a renderer, the square root of the determinant's magnitude: a uniform scale s
        // has determinant s squared, so scale 2 gives 2.
        return renderer != nullptr ? renderer->getPhysicalPixelScaleFactor() : std::sqrt (std::abs (state.transform.getDeterminant()));
    }

    bool RecordingContext::clipToRectangle (const juce::Rectangle<int>& r)
    {
        state.clip.clipTo (toDevice (r));
        // The recorded clip narrows either way; the result comes from the renderer when there is
        // one, otherwise from whether any device clip is left.
        return renderer != nullptr ? renderer->clipToRectangle (r) : ! state.clip.isEmpty();
    }

    bool RecordingContext::clipToRectangleList (const juce::RectangleList<int>& list)
    {
        juce::RectangleList<int> deviceList;

        for (const auto& r : list)
            deviceList.addWithoutMerging (toDevice (r));

        state.clip.clipTo (deviceList);
        return renderer != nullptr ? renderer->clipToRectangleList (list) : ! state.clip.isEmpty();
    }

    void RecordingContext::excludeClipRectangle (const juce::Rectangle<int>& r)
    {
        state.clip.subtract (toDevice (r));

        if (renderer != nullptr)
            renderer->excludeClipRectangle (r);
    }

    void RecordingContext::clipToPath (const juce::Path& path, const juce::AffineTransform& transform)
    {
        // Only the path's bounding box narrows the recorded clip; the shape itself is not tracked.
        state.clip.clipTo (path.getBoundsTransformed (transform.followedBy (state.transform)).getSmallestIntegerContainer());

        if (renderer != nullptr)
            renderer->clipToPath (path, transform);
    }

    void RecordingContext::clipToImageAlpha (const juce::Image& image, const juce::AffineTransform& transform)
    {
        state.clip.clipTo (image.getBounds().toFloat().transformedBy (transform.followedBy (state.transform))
                               .getSmallestIntegerContainer());
        // The alpha shape is not tracked either, so this flag marks every fill recorded afterwards
        // until the state is popped.
        state.clippedToImage = true;

        if (renderer != nullptr)
            renderer->clipToImageAlpha (image, transform);
    }

    bool RecordingContext::clipRegionIntersects (const juce::Rectangle<int>& r)
    {
        return renderer != nullptr ? renderer->clipRegionIntersects (r) : state.clip.intersectsRectangle (toDevice (r));
    }

    juce::Rectangle<int> RecordingContext::getClipBounds() const
    {
        if (renderer != nullptr)
            return renderer->getClipBounds();

        // The device clip's bounds mapped back through the inverse transform into the caller's
        // coordinates.
        return state.clip.getBounds().toFloat().transformedBy (state.transform.inverted()).getSmallestIntegerContainer();
    }

    bool RecordingContext::isClipEmpty() const
    {
        return renderer != nullptr ? renderer->isClipEmpty() : state.clip.isEmpty();
    }

    void RecordingContext::saveState()
    {
        savedStates.push_back (state);

        if (renderer != nullptr)
            renderer->saveState();
    }

    void RecordingContext::popState()
    {
        // With nothing saved, the state stays as it is.
        if (! savedStates.empty())
        {
            state = savedStates.back();
            savedStates.pop_back();
        }
    }

    void RecordingContext::restoreState()
    {
        popState();

        if (renderer != nullptr)
            renderer->restoreState();
    }

    void RecordingContext::beginTransparencyLayer (float opacity)
    {
        // A layer pushes state like saveState, so ending it restores the opacity; nested layers
        // multiply, 0.5 inside 0.5 recording fills at 0.25.
        savedStates.push_back (state);
        state.layerOpacity *= opacity;

        if (renderer != nullptr)
            renderer->beginTransparencyLayer (opacity);
    }

    void RecordingContext::endTransparencyLayer()
    {
        popState();

        if (renderer != nullptr)
            renderer->endTransparencyLayer();
    }

    void RecordingContext::setFill (const juce::FillType& fill)
    {
        state.fill = fill;

        if (renderer != nullptr)
            renderer->setFill (fill);
    }

    void RecordingContext::setOpacity (float opacity)
    {
        // Changes only the current fill's opacity; a later setFill replaces it.
        state.fill.setOpacity (opacity);

        if (renderer != nullptr)
            renderer->setOpacity (opacity);
    }

    void RecordingContext::setInterpolationQuality (juce::Graphics::ResamplingQuality quality)
    {
        if (renderer != nullptr)
            renderer->setInterpolationQuality (quality);
    }

    //==============================================================================
    void RecordingContext::fillRect (const juce::Rectangle<int>& r, bool replaceExistingContents)
    {
        juce::Path path;
        path.addRectangle (r);
        // Recorded as a rectangular path like any other fill; replaceExistingContents only reaches
        // the renderer.
        recordFill (std::move (path), {});

        if (renderer != nullptr)
            renderer->fillRect (r, replaceExistingContents);
    }

    void RecordingContext::fillRect (const juce::Rectangle<float>& r)
    {
        juce::Path path;
        path.addRectangle (r);
        recordFill (std::move (path), {});

        if (renderer != nullptr)
            renderer->fillRect (r);
    }

    void RecordingContext::fillRectList (const juce::RectangleList<float>& list)
    {
        for (const auto& r : list)
        {
            juce::Path path;
            path.addRectangle (r);
            recordFill (std::move (path), {});
        }

        if (renderer != nullptr)
            renderer->fillRectList (list);
    }

    void RecordingContext::fillPath (const juce::Path& path, const juce::AffineTransform& transform)
    {
        recordFill (path, transform);

        if (renderer != nullptr)
            renderer->fillPath (path, transform);
    }

    void RecordingContext::drawImage (const juce::Image& image, const juce::AffineTransform& transform)
    {
        // Only where the image lands, as the device bounding box of its transformed bounds; its
        // pixels are not recorded.
        images.push_back (image.getBounds().toFloat().transformedBy (transform.followedBy (state.transform)));

        if (renderer != nullptr)
            renderer->drawImage (image, transform);
    }

    void RecordingContext::drawLine (const juce::Line<float>& line)
    {
        juce::Path path;
        // A line is recorded as a path one unit wide, measured before the transform.
        path.addLineSegment (line, 1.0f);
        recordFill (std::move (path), {});

        if (renderer != nullptr)
            renderer->drawLine (line);
    }

    void RecordingContext::setFont (const juce::Font& font)
    {
        state.font = font;

        if (renderer != nullptr)
            renderer->setFont (font);
    }

    const juce::Font& RecordingContext::getFont()
    {
        return state.font;
    }

    void RecordingContext::drawGlyph (int glyphNumber, const juce::AffineTransform& transform)
    {
        // The origin is (0, 0) through the glyph's transform and the context's; the colour is the
        // fill's plain colour, and the glyph number is stored as the character.
        glyphs.push_back ({ static_cast<juce::juce_wchar> (glyphNumber), state.font,
                            juce::Point<float>().transformedBy (transform.followedBy (state.transform)),
                            state.fill.colour, state.layerOpacity });

        if (renderer != nullptr)
            renderer->drawGlyph (glyphNumber, transform);
    }

    std::unique_ptr<RecordingContext> recordDrawing (int width, int height,
                                                     const std::function<void (juce::Graphics&)>& draw)
    {
        // At least 1 x 1, so zero sizes still give an image and a renderer; the image starts
        // transparent.
        auto recording = std::make_unique<RecordingContext> (
            juce::Image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true));
        juce::Graphics g (*recording);
        draw (g);
        return recording;
    }
}
