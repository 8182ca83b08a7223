/*
 * Sizes, places and draws the context-help bubble. The overlay calls setHelpText with a target and
 * its texts, then calls updateBounds for the bubble rectangle, which it widens by the pointer
 * margin into the tip window's bounds; paint then draws the body inset by bodyInset, with a
 * pointer towards the target. updateBounds picks a side (chooseSide when the side is automatic),
 * tests the bubble on screen against the display user areas and slides or flips it, and keeps the
 * shift in screenShift so that paint can move the pointer back by the same amount. Every size
 * follows scale, rounded to whole pixels.
 */
#include "framework/editor/DynamicHelpTip.h"

#include "framework/editor/DesktopServices.h"
#include "framework/lookandfeel/EmbeddedFonts.h"

#include <cmath>

namespace
{
    // The body starts this far inside the tip's window at every scale; the pointer fills the
    // margin between the two on one side.
    constexpr float bodyInset = 14.0f;

    // The bubble's top-left corner on a side of the target; sides outside 0..4 leave it at 0, 0.
    juce::Point<int> placeOnSide (int side, juce::Rectangle<int> t, int w, int h, int gap)
    {
        // Both use integer halves: a target at x 100 and 40 wide, with a bubble 200 wide, gives
        // centredX = 100 + 20 - 100 = 20, so the two middles line up.
        const int centredX = t.getX() + t.getWidth() / 2 - w / 2;
        const int besideY = t.getY() + t.getHeight() / 2 - h / 2;

        switch (side)
        {
            case DynamicHelpTip::below:       return { centredX, t.getBottom() + gap };
            case DynamicHelpTip::left:        return { t.getX() - gap - w, besideY };
            // The bubble's bottom edge ends one pixel below the point gap pixels above the target.
            case DynamicHelpTip::above:       return { centredX, t.getY() - gap - h + 1 };
            case DynamicHelpTip::right:       return { t.getRight() + gap, besideY };
            // Starts gap below the target's vertical middle, so the bubble covers the target's
            // lower half.
            case DynamicHelpTip::underMiddle: return { centredX, t.getY() + t.getHeight() / 2 + gap };
            default:                          return {};
        }
    }

    // Tests against the union of the areas, so a rectangle that straddles two displays that
    // together hold it still counts as covered.
    bool coversAll (const juce::Array<juce::Rectangle<int>>& userAreas, juce::Rectangle<int> area)
    {
        juce::RectangleList<int> all;

        for (const auto& u : userAreas)
            all.add (u);

        return all.containsRectangle (area);
    }
}

juce::Point<int> constrainToDisplays (juce::Rectangle<int> s, const juce::Array<juce::Rectangle<int>>& userAreas)
{
    juce::Point<int> shift;

    // Displays the rectangle does not overlap are skipped; when none overlaps, the shift stays 0,
    // 0. Example: a rectangle at y 1050 and 100 high, on a display whose user area ends at 1040,
    // gets shift.y = 1040 - 1150 = -110.
    for (const auto& u : userAreas)
    {
        if (! u.intersects (s))
            continue;

        if (s.getY() < u.getY())
            shift.y = u.getY() - s.getY();

        // When the rectangle is taller than the area both tests hold, and this later one wins by
        // aligning the bottom edges.
        if (u.getBottom() < s.getBottom())
            shift.y = u.getBottom() - s.getBottom();

        if (s.getX() < u.getX())
            shift.x = u.getX() - s.getX();

        if (u.getRight() < s.getRight())
            shift.x = u.getRight() - s.getRight();
    }

    return shift;
}

DynamicHelpTip::DynamicHelpTip()
{
    setOpaque (false);
    setInterceptsMouseClicks (false, false);

    // Multi-line with word wrap, so the description breaks at the editor's width and getTextHeight
    // gives the wrapped height.
    textEditor.setMultiLine (true, true);
    textEditor.setLookAndFeel (&bubbleLook);
    // Measured as laid out: without indents or scroll bars from the start.
    textEditor.setIndents (0, 0);
    textEditor.setScrollbarsShown (false);
    addAndMakeVisible (textEditor);
}

DynamicHelpTip::~DynamicHelpTip()
{
    // Drops the editor's pointer to bubbleLook before the tip's members are destroyed.
    textEditor.setLookAndFeel (nullptr);
}

void DynamicHelpTip::setScale (float newScale)
{
    scale = newScale;
    // applyFontToAllText restyles the text already there; the size is 15 at scale 1, and at 1.25
    // it is 18.75 + 0.5, truncated to 19.
    textEditor.applyFontToAllText (EmbeddedFonts::getRegularFont (static_cast<float> (scaled (15))));
    repaint();
}

void DynamicHelpTip::setHelpText (int side, juce::Rectangle<int> area, const juce::String& headline,
                                  const juce::String& description)
{
    pointerSide = side;
    targetArea = area;
    title = headline;
    textEditor.setText (description, false);

    // The editor first gets the widest text width the bubble allows and a provisional height, so
    // that the description wraps at that width.
    textEditor.setSize (scaledInt (scale, static_cast<float> (maxWidth) - 17.5f), scaledInt (scale, 200.5f));
    // Now that the text has wrapped, the height shrinks or grows to the text's height plus two
    // pixels.
    textEditor.setSize (textEditor.getWidth(), textEditor.getTextHeight() + 2);
    textEditor.setScrollbarsShown (false);
    repaint();
}

int DynamicHelpTip::chooseSide() const
{
    // The window in the reference component's coordinates, as the target is (in a plug-in the
    // top-level component is the editor itself, at 0, 0).
    juce::Rectangle<int> window;

    if (referenceComponent != nullptr)
    {
        auto* top = referenceComponent->getTopLevelComponent();
        window = referenceComponent->getLocalArea (top, top->getLocalBounds());
    }

    const int x = targetArea.getX();
    const int w0 = window.getWidth();

    // Example: in a window 1000 wide, a target at x 150 is left of 180, so it goes beside, on the
    // left, as 150 < 500; a target at x 400 falls through to the vertical test.
    if (x < static_cast<int> (0.18 * w0) || x > static_cast<int> (0.82 * w0))
        return x < window.getX() + w0 / 2 ? left : right;

    return targetArea.getY() < window.getY() + window.getHeight() / 2 ? above : below;
}

juce::Rectangle<int> DynamicHelpTip::toScreen (juce::Rectangle<int> area) const
{
    return referenceComponent != nullptr ? referenceComponent->localAreaToGlobal (area) : area;
}

juce::Rectangle<int> DynamicHelpTip::updateBounds()
{
    const int r9 = scaled (9);
    const int gap = scaled (14);
    // The bubble is the description plus r9 on each side, kept between 180 and maxWidth (both
    // scaled); the height adds three r9 and a 20-pixel headline row. At scale 1, with a 260-wide
    // description and maxWidth 300: max (180, min (278, 300)) = 278.
    const int w = juce::jmax (scaled (180), juce::jmin (textEditor.getWidth() + 2 * r9, scaled (maxWidth)));
    const int h = 3 * r9 + scaled (20) + textEditor.getHeight();

    textEditor.setIndents (0, 0);
    // Positions are in the tip window, which starts gap before the bubble: the description sits r9
    // in from the bubble's left edge and below the headline row.
    textEditor.setTopLeftPosition (gap + r9, gap + scaled (20) + scaled (18));

    const auto t = targetArea;
    int side = pointerSide == automatic ? chooseSide() : pointerSide;
    const auto start = placeOnSide (side, t, w, h, gap);
    juce::Rectangle<int> bubble (start.x, start.y, w, h);

    const auto userAreas = DesktopServices::get().getDisplayUserAreas();
    const auto s = toScreen (bubble);

    // Wholly on the displays: there is no shift, so paint centres the pointer on the bubble's
    // side.
    if (coversAll (userAreas, s))
    {
        screenShift = {};
        return bubble;
    }

    bool fitsH = true;
    bool fitsV = true;

    // Each flag holds only when the bubble's span on that axis lies within that span of every user
    // area.
    for (const auto& u : userAreas)
    {
        fitsH = fitsH && s.getX() >= u.getX() && s.getRight() <= u.getRight();
        fitsV = fitsV && s.getY() >= u.getY() && s.getBottom() <= u.getBottom();
    }

    screenShift = constrainToDisplays (s, userAreas);
    const auto shift = screenShift;
    auto position = bubble.getPosition();

    // Beside the target it changes sides; above or below it only slides along.
    if (! fitsH)
    {
        // A bubble beside the target that runs off the screen moves to the other side, then takes
        // the shift computed for its first place.
        if (side == left || side == right)
        {
            side = side == left ? right : left;
            position = placeOnSide (side, t, w, h, gap) + shift;
        }
        else if (side == below || side == above)
        {
            position.x += shift.x;
        }
    }

    if (! fitsV)
    {
        // A bubble below goes above and keeps only the horizontal shift; one above goes below with
        // the full shift; one beside stays on its side and takes the shift.
        if (side == below)
            position = placeOnSide (above, t, w, h, gap) + juce::Point<int> (shift.x, 0);
        else if (side == above)
            position = placeOnSide (below, t, w, h, gap) + shift;
        else if (side == left || side == right)
            position = placeOnSide (side, t, w, h, gap) + shift;
    }

    bubble.setPosition (position);

    // Nothing fits: at least the bubble covers its own target rather than leaving the screen.
    if (! coversAll (userAreas, toScreen (bubble)))
        bubble.setPosition (t.getX() + t.getWidth() / 2 - w / 2, t.getY() + t.getHeight() / 2 - h / 2);

    return bubble;
}

void DynamicHelpTip::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto height = static_cast<float> (getHeight());
    // The body is the window less bodyInset on each side; it is clamped to zero when the window is
    // narrower than twice the inset.
    const float bodyWidth = juce::jmax (width - 2.0f * bodyInset, 0.0f);
    const float bodyHeight = juce::jmax (height - 2.0f * bodyInset, 0.0f);

    const auto target = toScreen (targetArea);
    const auto bounds = getScreenBounds();
    const auto dx = static_cast<float> (screenShift.x);
    const auto dy = static_cast<float> (screenShift.y);
    // The pointer's half base in whole pixels: at scale 1.25, floor (10.5) = 10, so half is 5.
    const float half = static_cast<float> (static_cast<int> (std::floor (8.0f * scale + 0.5f)) / 2);

    juce::Path outline;

    // The pointer goes from the body's edge to the window's edge on the side facing the target,
    // moved back by the shift that kept the bubble on the screen.
    if (! target.contains (bounds))
    {
        const auto targetCentre = target.getCentre();
        const auto ownCentre = bounds.getCentre();

        // A target centre left or right of the window puts the pointer on that side at the middle
        // height less dy; otherwise it goes on the top or bottom at the middle width less dx.
        if (targetCentre.x < bounds.getX() || targetCentre.x > bounds.getRight())
        {
            const float y = height / 2.0f - dy;

            if (targetCentre.x < ownCentre.x)
                outline.addTriangle (bodyInset, y - half, bodyInset, y + half, 0.0f, y);
            else
                outline.addTriangle (bodyWidth + bodyInset, y - half, bodyWidth + bodyInset, y + half, width, y);
        }
        else
        {
            const float x = width / 2.0f - dx;

            if (targetCentre.y < ownCentre.y)
                outline.addTriangle (x - half, bodyInset, x + half, bodyInset, x, 0.0f);
            else
                outline.addTriangle (x - half, bodyHeight + bodyInset, x + half, bodyHeight + bodyInset, x, height);
        }
    }

    outline.addRoundedRectangle (bodyInset, bodyInset, bodyWidth, bodyHeight, std::floor (4.0f * scale + 0.5f));

    // Whole-pixel shadow offsets: at scale 1, a = floor (-0.5) = -1, b = 1 and c = 2.
    const float a = std::floor (0.5f - scale);
    const float b = std::floor (scale + 0.5f);
    const float c = std::floor (2.0f * scale + 0.5f);

    const struct
    {
        juce::uint32 colour;
        float x, y;
    } shadows[] {
        { 0x30000000u, 0.0f, a }, { 0x30000000u, a, 0.0f }, { 0x30000000u, b, 0.0f },
        { 0x15000000u, 0.0f, b }, { 0x15000000u, b, b },    { 0x15000000u, c, c },
    };

    // Each copy of the outline is filled in its colour at its offset before the white fill, so
    // only its rim shows around the body.
    for (const auto& shadow : shadows)
    {
        g.setColour (juce::Colour (shadow.colour));
        g.fillPath (outline, juce::AffineTransform::translation (shadow.x, shadow.y));
    }

    g.setColour (juce::Colours::white);
    g.fillPath (outline);

    g.setColour (juce::Colour (0xff000000u));
    g.setFont (EmbeddedFonts::getBoldFont (std::floor (16.0f * scale + 0.5f)));
    // The headline is drawn here rather than in the editor, in one 20-pixel row, with an ellipsis
    // when it is too long.
    g.drawText (title, scaled (24), scaled (22), getWidth() - 2 * scaled (23), scaled (20),
                juce::Justification::centredLeft, true);
}
