/*
 * Lays out and paints the standard dialog panel. resized derives the scaled geometry that
 * subclasses lay out against. paint draws the panel through the overridable paintWindow. A press
 * outside the inset area sends a change message. setScale also passes the scale to the button and
 * symbol looks, and resized reads the scale, so the geometry follows the scale set last.
 */
#include "framework/editor/WindowOverlay.h"

#include <iterator>

WindowOverlay::WindowOverlay (const juce::String& overlayTitle)
    : title (overlayTitle)
{
}

WindowOverlay::~WindowOverlay() = default;

void WindowOverlay::setScale (float newScale)
{
    AbstractOverlay::setScale (newScale);

    buttonLook.scale = newScale;
    symbolLook.scale = newScale;
}

void WindowOverlay::paint (juce::Graphics& g)
{
    paintWindow (g, title);
}

void WindowOverlay::paintWindow (juce::Graphics& g, const juce::String&)
{
    const int w = getWidth();
    const int h = getHeight();
    const auto width = static_cast<float> (w);

    // The origin is reset and the area takes the component's real size; its x and y, the press
    // insets, are kept.
    paintOrigin = {};
    windowArea.setSize (w, h);

    // Starts above the top edge so that only the shading below marks it.
    g.setColour (juce::Colour (0xffeeeeeeu));
    // The fill starts 10 pixels above the top edge and is 10 pixels taller to match.
    g.fillRect (juce::Rectangle<float> (static_cast<float> (paintOrigin.x), static_cast<float> (paintOrigin.y - 10),
                                        width, static_cast<float> (h + 10)));

    // The top edge's shadow: four lines from x = 0 at 100 %, one line deeper from x = 1 when
    // scaled.
    static constexpr juce::uint32 unscaledShades[] { 0x99000000u, 0x55000000u, 0x22000000u, 0x11000000u };
    static constexpr juce::uint32 scaledShades[] { 0x99000000u, 0x50000000u, 0x20000000u, 0x10000000u, 0x09000000u };

    // Exact comparison: any scale other than 1 uses the five-line set starting at x = 1.
    const bool atUnitScale = scale == 1.0f;
    const float left = atUnitScale ? 0.0f : 1.0f;
    const auto* shades = atUnitScale ? unscaledShades : scaledShades;
    const size_t numShades = atUnitScale ? std::size (unscaledShades) : std::size (scaledShades);

    for (size_t i = 0; i < numShades; ++i)
    {
        // The +0.5 centres each 1-pixel line on its row, so i = 0 draws on row 0 and i = 3 on row
        // 3.
        const float y = static_cast<float> (i) + 0.5f;
        g.setColour (juce::Colour (shades[i]));
        g.drawLine (left, y, width - 0.5f, y);
    }

    g.setColour (juce::Colour (0xeeffffffu));
    // A full-width light line drawn over the first shade row.
    g.drawLine (0.0f, 0.5f, width, 0.5f);
}

void WindowOverlay::resized()
{
    windowArea.setPosition (0, 0);
    paintOrigin = {};
    contentY = 0;

    windowWidth = scaledInt (scale, 420.5f);
    windowHeight = scaledInt (scale, 200.5f);
    borderWidth = scaledInt (scale, 2.5f);
    // The area's width includes the border; the height does not.
    windowArea.setSize (windowWidth + borderWidth, windowHeight);

    margin = scaledInt (scale, 14.5f);
    contentX = margin;
    // Content width leaves a margin on both sides, so it is windowWidth − 2 × margin.
    contentWidth = windowWidth - 2 * margin;
}

void WindowOverlay::mouseDown (const juce::MouseEvent& event)
{
    const int ix = windowArea.getX();
    const int iy = windowArea.getY();

    // Both edges count as inside.
    if (ix <= event.x && event.x <= getWidth() - ix && iy <= event.y && event.y <= getHeight() - iy)
        return;

    // Notifies change listeners, which the change broadcaster does asynchronously.
    sendChangeMessage();
}

void WindowOverlay::buttonClicked (juce::Button*) {}
