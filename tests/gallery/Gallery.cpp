/*
 * Lays out and paints gallery sheets. Each add call draws a widget at once into an image of its
 * own, filed under the current titled row, and render later places those images in a grid with
 * their captions. Pages go into one list through static PageRegistration objects, and the
 * gallery's main program builds every page on a fresh Sheet for each scale.
 */
#include "Gallery.h"

#include "framework/lookandfeel/EmbeddedFonts.h"

namespace gallery
{
    namespace
    {
        // Layout sizes are plain pixels, not scaled with the sheet; only the widgets follow the UI
        // scale.
        constexpr int margin = 16;
        constexpr int gap = 14;
        constexpr int titleHeight = 22;
        constexpr int captionHeight = 18;

        const juce::Colour background (0xff1b1d20);
        const juce::Colour cellBackground (0xff26292d);
        const juce::Colour captionColour (0xffa0a4aa);
    }

    Sheet::Sheet (float uiScale)
        : scale (uiScale)
    {
    }

    void Sheet::row (const juce::String& title)
    {
        rows.push_back ({ title, {} });
    }

    void Sheet::add (const juce::String& caption, int width, int height, const std::function<void (juce::Graphics&)>& draw)
    {
        // A cell added before any row has been started goes into an untitled row.
        if (rows.empty())
            row ({});

        // Each side is raised to at least one pixel, and the image starts cleared, so a
        // transparent backdrop leaves the cell's dark fill to show through.
        juce::Image image (juce::Image::ARGB, juce::jmax (1, width), juce::jmax (1, height), true);

        {
            // The Graphics is scoped so that it is finished with before the image is kept in the
            // cell.
            juce::Graphics g (image);
            g.fillAll (backdrop);
            draw (g);
        }

        rows.back().cells.push_back ({ caption, image });
    }

    void Sheet::add (const juce::String& caption, juce::Component& component)
    {
        // The lambda runs inside this call, so capturing the component by reference never outlives
        // it; passing true to paintEntireComponent ignores the component's alpha.
        add (caption, component.getWidth(), component.getHeight(),
             [&component] (juce::Graphics& g) { component.paintEntireComponent (g, true); });
    }

    void Sheet::addButtonStates (juce::Button& button)
    {
        // The toggle and enabled states are saved so they can be put back after the loop; the
        // hover/down state is reset to normal instead.
        const bool wasOn = button.getToggleState();
        const bool wasEnabled = button.isEnabled();

        const struct
        {
            const char* caption;
            juce::Button::ButtonState state;
            bool on, enabled;
        } states[] {
            { "normal", juce::Button::buttonNormal, false, true },
            { "hover", juce::Button::buttonOver, false, true },
            { "down", juce::Button::buttonDown, false, true },
            { "on", juce::Button::buttonNormal, true, true },
            { "on, hover", juce::Button::buttonOver, true, true },
            { "disabled", juce::Button::buttonNormal, false, false },
            { "disabled, on", juce::Button::buttonNormal, true, false },
        };

        for (const auto& s : states)
        {
            button.setEnabled (s.enabled);
            // dontSendNotification keeps the button's listeners from running while its states are
            // shown.
            button.setToggleState (s.on, juce::dontSendNotification);
            button.setState (s.state);
            add (s.caption, button);
        }

        button.setState (juce::Button::buttonNormal);
        button.setToggleState (wasOn, juce::dontSendNotification);
        button.setEnabled (wasEnabled);
    }

    void Sheet::addKnobs (juce::LookAndFeel& look, const juce::String& name, std::initializer_list<double> values)
    {
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
        knob.setName (name);
        knob.setLookAndFeel (&look);
        knob.setRange (0.0, 1.0);
        knob.setNumDecimalPlacesToDisplay (2);
        // The text box and knob sizes go through px, so the knob grows with the scale, e.g. 88
        // pixels become 110 at 1.25.
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, px (60), px (20));
        knob.setSize (px (88), px (88));

        for (const double value : values)
        {
            knob.setValue (value, juce::dontSendNotification);
            add (juce::String (value, 2), knob);
        }

        // The last cell reuses the value still set on the knob, now disabled.
        knob.setEnabled (false);
        add (juce::String (*(values.end() - 1), 2) + ", disabled", knob);
    }

    juce::Image Sheet::render() const
    {
        // Cells wrap onto further lines within their row past this width.
        constexpr int wrapWidth = 1400;

        struct Placed
        {
            const Cell* cell;
            juce::Point<int> position;
        };

        std::vector<std::pair<juce::String, int>> titles;
        std::vector<Placed> placed;
        // The sheet is at least 200 pixels wide even when no cell reaches that far.
        int width = 200;
        int y = margin;

        for (const auto& r : rows)
        {
            titles.emplace_back (r.title, y);
            y += titleHeight;

            int x = margin;
            int lineHeight = 0;

            for (const auto& cell : r.cells)
            {
                // Cells narrower than 60 pixels take 60, so their captions have room.
                const int cellWidth = juce::jmax (cell.image.getWidth(), 60);

                // A cell wraps only when another is already on the line, so one wider than
                // wrapWidth is still placed. With 88-pixel knobs x runs 16, 118, and so on; a cell
                // starting at 1342 would end at 1430, so thirteen fit on a line.
                if (x > margin && x + cellWidth > wrapWidth)
                {
                    x = margin;
                    y += lineHeight + captionHeight + gap;
                    lineHeight = 0;
                }

                placed.push_back ({ &cell, { x, y } });
                x += cellWidth + gap;
                // x − gap is the right edge of the cell just placed, and the margin is added on
                // the right.
                width = juce::jmax (width, x - gap + margin);
                lineHeight = juce::jmax (lineHeight, cell.image.getHeight());
            }

            // Each line advances by its tallest image plus room for the captions and a gap.
            y += lineHeight + captionHeight + gap;
        }

        juce::Image sheet (juce::Image::ARGB, width, y + margin, true);
        juce::Graphics g (sheet);
        g.fillAll (background);

        g.setColour (juce::Colours::white);
        g.setFont (EmbeddedFonts::getSemiBoldFont (14.0f));

        for (const auto& [title, top] : titles)
            g.drawText (title, margin, top, width - 2 * margin, titleHeight, juce::Justification::centredLeft, true);

        g.setFont (EmbeddedFonts::getRegularFont (11.0f));

        for (const auto& p : placed)
        {
            const auto& image = p.cell->image;
            const int cellWidth = juce::jmax (image.getWidth(), 60);

            g.setColour (cellBackground);
            g.fillRect (p.position.x, p.position.y, cellWidth, image.getHeight());
            g.drawImageAt (image, p.position.x, p.position.y);

            g.setColour (captionColour);
            // The caption sits 2 pixels below the image and is clipped to the cell's width.
            g.drawText (p.cell->caption, p.position.x, p.position.y + image.getHeight() + 2, cellWidth, captionHeight - 4,
                        juce::Justification::centredLeft, true);
        }

        return sheet;
    }

    std::vector<Page>& getPages()
    {
        // A function-local static is built on first use, so registrations made by static objects
        // in other source files never find it unconstructed.
        static std::vector<Page> pages;
        return pages;
    }

    PageRegistration::PageRegistration (const juce::String& name, std::function<void (Sheet&)> build)
    {
        getPages().push_back ({ name, std::move (build) });
    }
}
