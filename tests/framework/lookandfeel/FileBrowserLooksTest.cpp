/*
 * Renders a save-mode file browser in the overlay look at three scales and checks that the path
 * box and file-name box text have enough contrast against what lies under them, and that the
 * "file:" label draws its whole text inside its own bounds, left of the name box. The browser is
 * drawn over the dialog background colour, so transparent parts show what the dialog would show
 * behind them.
 */
#include "framework/lookandfeel/LookAndFeelOverlay.h"
#include "support/PixelProbe.h"
#include "support/RecordingContext.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>

// The export and import file chooser inherits the editor's default look, the overlay look: its
// path box, file-name box and "file:" label must be readable there.
namespace
{
    // Relative luminance and contrast ratio as the web's accessibility guidelines define them.
    double luminance (juce::Colour c)
    {
        const auto channel = [] (juce::uint8 v)
        {
            // Linearises an 8-bit channel: values up to 0.03928 scale linearly, larger ones follow
            // the 2.4 power curve; 255 gives exactly 1 and 0 gives 0.
            const double x = v / 255.0;
            return x <= 0.03928 ? x / 12.92 : std::pow ((x + 0.055) / 1.055, 2.4);
        };

        // A weighted sum of the linear channels, so white gives 1 and black 0.
        return 0.2126 * channel (c.getRed()) + 0.7152 * channel (c.getGreen()) + 0.0722 * channel (c.getBlue());
    }

    double contrast (juce::Colour a, juce::Colour b)
    {
        const auto la = luminance (a), lb = luminance (b);
        // Each luminance is offset by 0.05 before dividing lighter by darker, so the ratio runs
        // from 1 for equal colours to 21 for black on white (1.05 / 0.05); the checks below
        // require at least 4.5.
        return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
    }

    template <typename Type>
    Type* findChild (juce::Component& parent, const std::function<bool (Type&)>& wanted = nullptr)
    {
        for (auto* child : parent.getChildren())
            if (auto* c = dynamic_cast<Type*> (child); c != nullptr && (wanted == nullptr || wanted (*c)))
                return c;

        return nullptr;
    }
}

TEST (FileBrowserLooksTest, PathFileNameAndLabelAreReadableInTheOverlayLook)
{
    // The folder lives for the whole loop, so "export.zip" names a file in an existing folder at
    // every scale.
    testing_support::TempFolder folder;

    for (const float scale : { 1.0f, 1.25f, 1.5f })
    {
        SCOPED_TRACE (scale);
        LookAndFeelOverlay look;
        look.scale = scale;

        juce::FileBrowserComponent browser (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                                | juce::FileBrowserComponent::warnAboutOverwriting,
                                            juce::File (folder.path()).getChildFile ("export.zip"), nullptr, nullptr);
        browser.setLookAndFeel (&look);
        browser.setSize (600, 400);

        auto* pathBox = findChild<juce::ComboBox> (browser);
        auto* nameBox = findChild<juce::TextEditor> (browser);
        // The label is picked by its text rather than taken as the first label found.
        auto* label = findChild<juce::Label> (browser, [] (juce::Label& l) { return l.getText() == "file:"; });
        ASSERT_NE (pathBox, nullptr);
        ASSERT_NE (nameBox, nullptr);
        ASSERT_NE (label, nullptr);
        ASSERT_EQ (nameBox->getText(), "export.zip");

        // The browser as its dialog shows it, on the dialog's own background.
        juce::Image shown (juce::Image::ARGB, browser.getWidth(), browser.getHeight(), true);
        {
            juce::Graphics g (shown);
            g.fillAll (browser.findColour (juce::AlertWindow::backgroundColourId));
            g.drawImageAt (testing_support::renderComponent (browser), 0, 0);
        }

        // Each text against what lies under it, sampled where no text is.
        const auto groundAt = [&shown] (juce::Component& box) { return shown.getPixelAt (box.getRight() - 6, box.getBounds().getCentreY()); };

        // groundAt samples 6 pixels in from the box's right edge at its vertical centre, the spot
        // the test takes as free of text.
        const auto pathGround = groundAt (*pathBox);
        const auto pathText = pathBox->findColour (juce::ComboBox::textColourId);
        EXPECT_GE (contrast (pathText, pathGround), 4.5) << pathText.toString() << " on " << pathGround.toString();

        const auto nameGround = groundAt (*nameBox);
        const auto nameText = nameBox->findColour (juce::TextEditor::textColourId);
        EXPECT_GE (contrast (nameText, nameGround), 4.5) << nameText.toString() << " on " << nameGround.toString();

        // The label shows its whole text beside the box, in its own room.
        const auto recording = testing_support::recordDrawing (label->getWidth(), label->getHeight(),
                                                               [label] (juce::Graphics& g) { label->paintEntireComponent (g, false); });
        // Joins every text run, so a label drawn in several runs must still spell out the whole
        // text.
        juce::String drawn;

        for (const auto& run : recording->getTextRuns())
            drawn << run.text;

        EXPECT_EQ (drawn, "file:");
        const auto font = look.getLabelFont (*label);

        // Clear of the label's frame on both sides.
        ASSERT_FALSE (recording->getTextRuns().empty());
        const auto textLeft = recording->getTextRuns().front().origin.x;
        EXPECT_GE (textLeft, 2.0f);
        // The text's start plus its width in the look's label font must end 2 pixels inside the
        // label; the next check asks that the label's room inside its border fits the text at all.
        EXPECT_LE (textLeft + font.getStringWidthFloat ("file:"), static_cast<float> (label->getWidth() - 2));
        EXPECT_GE (static_cast<float> (label->getWidth() - label->getBorderSize().getLeftAndRight()),
                   font.getStringWidthFloat ("file:"));
        // The label must end at or before the name box's left edge, so the two do not overlap.
        EXPECT_LE (label->getRight(), nameBox->getX());
        EXPECT_GE (label->getX(), 0);

        // Detaches the look before it is destroyed at the end of this iteration.
        browser.setLookAndFeel (nullptr);
    }
}
