#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <memory>
#include <vector>

namespace testing_support
{
    // One fill made by drawing code, in device coordinates (those of the image or area the
    // context was made for).
    struct RecordedFill
    {
        juce::Path path;                // rectangles and lines are recorded as paths too
        juce::FillType fill;            // a colour, or a gradient with its points in device coordinates
        float layerOpacity = 1.0f;      // product of the transparency layers open at the time
        bool clippedToImage = false;    // drawn through a clip made from an image's alpha

        juce::Rectangle<float> getBounds() const    { return path.getBounds(); }
        juce::Colour getColour() const              { return fill.colour; }
        bool isGradient() const                     { return fill.isGradient(); }
    };

    // One glyph. The embedded faces number their glyphs by code point, so the glyph is its
    // character.
    struct RecordedGlyph
    {
        juce::juce_wchar character = 0;
        juce::Font font;
        juce::Point<float> origin;      // left end of the baseline, device coordinates
        juce::Colour colour;
        float layerOpacity = 1.0f;
    };

    // Consecutive glyphs in one font and colour on one baseline. Whitespace is never drawn, so
    // it is missing from the text.
    struct TextRun
    {
        juce::String text;
        juce::Font font;
        juce::Colour colour;
        juce::Point<float> origin;      // of the first glyph
        float layerOpacity = 1.0f;

        juce::String getStyle() const   { return font.getTypefacePtr() != nullptr ? font.getTypefacePtr()->getStyle() : juce::String(); }
        juce::String getFamily() const  { return font.getTypefacePtr() != nullptr ? font.getTypefacePtr()->getName() : juce::String(); }
    };

    // A graphics context that records what is drawn: fills with their paths and colours or
    // gradients, transparency layers, fonts and glyph positions. Made for an image it also draws
    // into it through the software renderer, so pixels can be probed as well; made for an area it
    // only records, clipped to that area.
    //
    //     RecordingContext recording (image);
    //     juce::Graphics g (recording);
    //     look.drawButtonText (g, button, false, false);
    class RecordingContext : public juce::LowLevelGraphicsContext
    {
    public:
        explicit RecordingContext (juce::Rectangle<int> area);
        explicit RecordingContext (const juce::Image& image);
        ~RecordingContext() override;

        std::vector<RecordedFill> fills;
        std::vector<RecordedGlyph> glyphs;
        std::vector<juce::Rectangle<float>> images;     // bounds of drawn images

        std::vector<TextRun> getTextRuns() const;
        void clearRecording();

        // The image drawn into (null when only recording).
        const juce::Image& getImage() const noexcept            { return target; }

        //==============================================================================
        bool isVectorDevice() const override                    { return false; }
        void setOrigin (juce::Point<int>) override;
        void addTransform (const juce::AffineTransform&) override;
        float getPhysicalPixelScaleFactor() override;

        bool clipToRectangle (const juce::Rectangle<int>&) override;
        bool clipToRectangleList (const juce::RectangleList<int>&) override;
        void excludeClipRectangle (const juce::Rectangle<int>&) override;
        void clipToPath (const juce::Path&, const juce::AffineTransform&) override;
        void clipToImageAlpha (const juce::Image&, const juce::AffineTransform&) override;
        bool clipRegionIntersects (const juce::Rectangle<int>&) override;
        juce::Rectangle<int> getClipBounds() const override;
        bool isClipEmpty() const override;

        void saveState() override;
        void restoreState() override;
        void beginTransparencyLayer (float opacity) override;
        void endTransparencyLayer() override;

        void setFill (const juce::FillType&) override;
        void setOpacity (float) override;
        void setInterpolationQuality (juce::Graphics::ResamplingQuality) override;

        void fillRect (const juce::Rectangle<int>&, bool replaceExistingContents) override;
        void fillRect (const juce::Rectangle<float>&) override;
        void fillRectList (const juce::RectangleList<float>&) override;
        void fillPath (const juce::Path&, const juce::AffineTransform&) override;
        void drawImage (const juce::Image&, const juce::AffineTransform&) override;
        void drawLine (const juce::Line<float>&) override;

        void setFont (const juce::Font&) override;
        const juce::Font& getFont() override;
        void drawGlyph (int glyphNumber, const juce::AffineTransform&) override;

    private:
        struct State
        {
            juce::AffineTransform transform;
            juce::FillType fill;
            juce::Font font;
            juce::RectangleList<int> clip;      // device coordinates
            float layerOpacity = 1.0f;
            bool clippedToImage = false;
        };

        juce::Rectangle<int> toDevice (juce::Rectangle<int> r) const;
        void recordFill (juce::Path path, const juce::AffineTransform& transform);
        void popState();

        juce::Image target;
        std::unique_ptr<juce::LowLevelGraphicsSoftwareRenderer> renderer;
        State state;
        std::vector<State> savedStates;
    };

    // Runs the drawing with a Graphics on a new recording context that draws into a transparent
    // image of the size.
    std::unique_ptr<RecordingContext> recordDrawing (int width, int height,
                                                     const std::function<void (juce::Graphics&)>& draw);
}
