#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// A gallery of the interface's widgets for people to look at: each page draws its widgets into
// one PNG per UI scale. A page is one source file in pages/ that registers itself:
//
//     static const gallery::PageRegistration page ("my-widgets", [] (gallery::Sheet& sheet) { ... });
namespace gallery
{
    // One page drawn at one UI scale: rows of captioned cells.
    class Sheet
    {
    public:
        explicit Sheet (float uiScale);

        float getScale() const noexcept         { return scale; }

        // A size defined at scale 1, as the editors scale their components.
        int px (int size) const noexcept         { return static_cast<int> (static_cast<float> (size) * scale + 0.5f); }

        // Starts a new row of cells.
        void row (const juce::String& title);

        // The colour cells added from now on are filled with before their widget is drawn, for
        // looks made for a light panel; transparent (the sheet's dark cells) at first.
        void setBackdrop (juce::Colour colour)   { backdrop = colour; }

        // A cell showing the component (with its children) as it paints at its current size.
        void add (const juce::String& caption, juce::Component& component);

        // A cell of the given size showing whatever draw paints into it.
        void add (const juce::String& caption, int width, int height, const std::function<void (juce::Graphics&)>& draw);

        // One cell per button state: normal, hover, down, on, on and hover, disabled, disabled
        // and on. The button is left as it was given.
        void addButtonStates (juce::Button& button);

        // One cell per value of an 88-pixel knob (a 0..1 rotary slider with its value box below)
        // in the look, then one disabled at the last value.
        void addKnobs (juce::LookAndFeel& look, const juce::String& name, std::initializer_list<double> values);

        juce::Image render() const;

    private:
        struct Cell
        {
            juce::String caption;
            juce::Image image;
        };

        struct Row
        {
            juce::String title;
            std::vector<Cell> cells;
        };

        float scale;
        juce::Colour backdrop;
        std::vector<Row> rows;
    };

    struct Page
    {
        juce::String name;
        std::function<void (Sheet&)> build;
    };

    // Every registered page, in registration order.
    std::vector<Page>& getPages();

    struct PageRegistration
    {
        PageRegistration (const juce::String& name, std::function<void (Sheet&)> build);
    };
}
