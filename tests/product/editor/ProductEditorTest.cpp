// The product editor ticked by hand: its layout at each scale, the controls' bindings per band,
// the level routing of the analysers and the dimming of the controls.

#include "ProductEditorSupport.h"
#include "support/AudioPlayback.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <thread>

using namespace product_editor_test;

namespace
{
    namespace P = ProductParameter;

    struct LayoutCase
    {
        float scale;
        int width, height;
        std::map<juce::String, juce::Rectangle<int>> bounds;     // in the plot's coordinates
    };

    // The band panel, the right-hand column, the labels and the resize mark at the minimum width
    // and at 1000 pixels (each at the scale), with the default height.
    const LayoutCase layoutCases[] {
        { 1.00f, 772, 554, {
            { "bwKnob", { 158, 408, 78, 78 } },
            { "shapeCombo", { 158, 486, 79, 24 } },
            { "freqKnob", { 247, 408, 110, 110 } },
            { "rangeKnob", { 372, 408, 110, 110 } },
            { "speedKnob", { 493, 408, 78, 78 } },
            { "bandOnButton", { 354, 412, 21, 22 } },
            { "widebandButton", { 495, 486, 26, 24 } },
            { "evenButton", { 527, 486, 20, 24 } },
            { "oddButton", { 550, 486, 20, 24 } },
            { "bypassButton", { 678, 412, 75, 24 } },
            { "soloButton", { 678, 437, 34, 24 } },
            { "deltaButton", { 715, 437, 38, 24 } },
            { "outGainLabel", { 678, 465, 75, 20 } },
            { "gainSlider", { 678, 485, 58, 24 } },
            { "trimButton", { 738, 486, 16, 24 } },
            { "weightingLabel", { 586, 410, 71, 20 } },
            { "weightingSlider", { 588, 430, 66, 24 } },
            { "energyLabel", { 586, 465, 66, 20 } },
            { "energySlider", { 586, 485, 66, 24 } },
            { "resizeHandle", { 756, 509, 16, 16 } }
        } },
        { 1.00f, 1000, 554, {
            { "bwKnob", { 181, 408, 78, 78 } },
            { "shapeCombo", { 181, 486, 79, 24 } },
            { "freqKnob", { 270, 408, 110, 110 } },
            { "rangeKnob", { 395, 408, 110, 110 } },
            { "speedKnob", { 516, 408, 78, 78 } },
            { "bandOnButton", { 377, 412, 21, 22 } },
            { "widebandButton", { 518, 486, 26, 24 } },
            { "evenButton", { 550, 486, 20, 24 } },
            { "oddButton", { 573, 486, 20, 24 } },
            { "bypassButton", { 906, 412, 75, 24 } },
            { "soloButton", { 906, 437, 34, 24 } },
            { "deltaButton", { 943, 437, 38, 24 } },
            { "outGainLabel", { 906, 465, 75, 20 } },
            { "gainSlider", { 906, 485, 58, 24 } },
            { "trimButton", { 966, 486, 16, 24 } },
            { "weightingLabel", { 609, 410, 71, 20 } },
            { "weightingSlider", { 611, 430, 66, 24 } },
            { "energyLabel", { 609, 465, 66, 20 } },
            { "energySlider", { 609, 485, 66, 24 } },
            { "resizeHandle", { 984, 509, 16, 16 } }
        } },
        { 1.25f, 965, 692, {
            { "bwKnob", { 198, 509, 98, 98 } },
            { "shapeCombo", { 198, 607, 99, 30 } },
            { "freqKnob", { 310, 509, 138, 138 } },
            { "rangeKnob", { 467, 509, 138, 138 } },
            { "speedKnob", { 619, 509, 98, 98 } },
            { "bandOnButton", { 444, 514, 26, 28 } },
            { "widebandButton", { 622, 607, 33, 30 } },
            { "evenButton", { 663, 607, 25, 30 } },
            { "oddButton", { 692, 607, 25, 30 } },
            { "bypassButton", { 847, 514, 94, 30 } },
            { "soloButton", { 847, 545, 43, 30 } },
            { "deltaButton", { 894, 545, 48, 30 } },
            { "outGainLabel", { 847, 580, 94, 25 } },
            { "gainSlider", { 847, 605, 73, 30 } },
            { "trimButton", { 923, 606, 20, 30 } },
            { "weightingLabel", { 737, 512, 89, 25 } },
            { "weightingSlider", { 740, 537, 83, 30 } },
            { "energyLabel", { 737, 580, 83, 25 } },
            { "energySlider", { 737, 605, 83, 30 } },
            { "resizeHandle", { 945, 636, 20, 20 } }
        } },
        { 1.25f, 1250, 692, {
            { "bwKnob", { 225, 509, 98, 98 } },
            { "shapeCombo", { 225, 607, 99, 30 } },
            { "freqKnob", { 337, 509, 138, 138 } },
            { "rangeKnob", { 494, 509, 138, 138 } },
            { "speedKnob", { 646, 509, 98, 98 } },
            { "bandOnButton", { 471, 514, 26, 28 } },
            { "widebandButton", { 649, 607, 33, 30 } },
            { "evenButton", { 690, 607, 25, 30 } },
            { "oddButton", { 719, 607, 25, 30 } },
            { "bypassButton", { 1132, 514, 94, 30 } },
            { "soloButton", { 1132, 545, 43, 30 } },
            { "deltaButton", { 1179, 545, 48, 30 } },
            { "outGainLabel", { 1132, 580, 94, 25 } },
            { "gainSlider", { 1132, 605, 73, 30 } },
            { "trimButton", { 1208, 606, 20, 30 } },
            { "weightingLabel", { 764, 512, 89, 25 } },
            { "weightingSlider", { 767, 537, 83, 30 } },
            { "energyLabel", { 764, 580, 83, 25 } },
            { "energySlider", { 764, 605, 83, 30 } },
            { "resizeHandle", { 1230, 636, 20, 20 } }
        } },
        { 1.50f, 1158, 831, {
            { "bwKnob", { 237, 612, 118, 118 } },
            { "shapeCombo", { 237, 730, 119, 36 } },
            { "freqKnob", { 372, 612, 166, 166 } },
            { "rangeKnob", { 561, 612, 166, 166 } },
            { "speedKnob", { 744, 612, 118, 118 } },
            { "bandOnButton", { 534, 618, 32, 33 } },
            { "widebandButton", { 747, 730, 39, 36 } },
            { "evenButton", { 795, 730, 30, 36 } },
            { "oddButton", { 830, 730, 30, 36 } },
            { "bypassButton", { 1017, 618, 113, 36 } },
            { "soloButton", { 1017, 656, 51, 36 } },
            { "deltaButton", { 1073, 656, 57, 36 } },
            { "outGainLabel", { 1017, 698, 113, 30 } },
            { "gainSlider", { 1017, 728, 87, 36 } },
            { "trimButton", { 1107, 730, 24, 36 } },
            { "weightingLabel", { 885, 615, 107, 30 } },
            { "weightingSlider", { 888, 645, 99, 36 } },
            { "energyLabel", { 885, 698, 99, 30 } },
            { "energySlider", { 885, 728, 99, 36 } },
            { "resizeHandle", { 1134, 764, 24, 24 } }
        } },
        { 1.50f, 1500, 831, {
            { "bwKnob", { 270, 612, 118, 118 } },
            { "shapeCombo", { 270, 730, 119, 36 } },
            { "freqKnob", { 405, 612, 166, 166 } },
            { "rangeKnob", { 594, 612, 166, 166 } },
            { "speedKnob", { 777, 612, 118, 118 } },
            { "bandOnButton", { 567, 618, 32, 33 } },
            { "widebandButton", { 780, 730, 39, 36 } },
            { "evenButton", { 828, 730, 30, 36 } },
            { "oddButton", { 863, 730, 30, 36 } },
            { "bypassButton", { 1359, 618, 113, 36 } },
            { "soloButton", { 1359, 656, 51, 36 } },
            { "deltaButton", { 1415, 656, 57, 36 } },
            { "outGainLabel", { 1359, 698, 113, 30 } },
            { "gainSlider", { 1359, 728, 87, 36 } },
            { "trimButton", { 1449, 730, 24, 36 } },
            { "weightingLabel", { 918, 615, 107, 30 } },
            { "weightingSlider", { 921, 645, 99, 36 } },
            { "energyLabel", { 918, 698, 99, 30 } },
            { "energySlider", { 918, 728, 99, 36 } },
            { "resizeHandle", { 1476, 764, 24, 24 } }
        } }
    };

    struct ToolbarRow
    {
        const char* id;
        int xFromHelp, y, width, height;       // x relative to the help button's
    };

    const std::map<float, std::vector<ToolbarRow>> toolbarRows {
        { 1.0f, { { "fullScreenButton", -25, 3, 24, 22 }, { "precisionCombo", -85, 3, 55, 22 },
                  { "channelModeCombo", -146, 3, 60, 22 }, { "sidechainCombo", -192, 3, 45, 22 },
                  { "analyserInButton", -266, 4, 32, 23 }, { "analyserOutButton", -231, 4, 32, 23 } } },
        { 1.25f, { { "fullScreenButton", -31, 4, 30, 28 }, { "precisionCombo", -106, 4, 69, 28 },
                   { "channelModeCombo", -182, 4, 75, 28 }, { "sidechainCombo", -240, 4, 56, 28 },
                   { "analyserInButton", -333, 5, 40, 29 }, { "analyserOutButton", -289, 5, 40, 29 } } },
        { 1.5f, { { "fullScreenButton", -38, 5, 36, 33 }, { "precisionCombo", -128, 5, 83, 33 },
                  { "channelModeCombo", -220, 5, 90, 33 }, { "sidechainCombo", -289, 5, 68, 33 },
                  { "analyserInButton", -400, 6, 48, 35 }, { "analyserOutButton", -347, 6, 48, 35 } } },
    };

    const std::map<float, int> toolbarHeights { { 1.0f, 29 }, { 1.25f, 36 }, { 1.5f, 43 } };

    class ProductEditorTest  : public testing::Test, public ProductEditorFixture
    {
    };
}

TEST_F (ProductEditorTest, LayoutAtEachScaleAndWidth)
{
    auto& e = open();
    e.tick (1);

    for (const auto& c : layoutCases)
    {
        SCOPED_TRACE (juce::String (c.scale) + " x " + juce::String (c.width));
        e.setScale (c.scale);
        e.setEditorSize (c.width, c.height);

        const int strip = toolbarHeights.at (c.scale);
        EXPECT_EQ (e.getToolbarHeight(), strip);
        ASSERT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
        EXPECT_EQ (control ("display").getBounds(), juce::Rectangle<int> (0, strip, c.width, c.height - strip));
        EXPECT_EQ (e.getDisplay().getPlot().getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height - strip));

        for (const auto& [id, expected] : c.bounds)
        {
            auto& component = control (id);
            EXPECT_EQ (component.getParentComponent(), &e.getDisplay().getPlot().getOverlay()) << id;
            EXPECT_EQ (component.getBounds(), expected) << id;
        }

        const int help = e.getHelpButtonBounds().getX();

        for (const auto& row : toolbarRows.at (c.scale))
        {
            auto& component = control (row.id);
            EXPECT_EQ (component.getParentComponent(), &e) << row.id;
            EXPECT_EQ (component.getBounds(), juce::Rectangle<int> (help + row.xFromHelp, row.y, row.width, row.height)) << row.id;
        }

        EXPECT_EQ (e.getResizeCorner(), juce::Rectangle<int> (c.width - (int) (30 * c.scale + 0.5f), c.height - (int) (30 * c.scale + 0.5f),
                                                                   (int) (30 * c.scale + 0.5f), (int) (30 * c.scale + 0.5f)));
        EXPECT_EQ (stored ("ui_scale", "scale"), juce::String::formatted ("%.2f", (double) c.scale));
    }

    // Anything but 1.25 and 1.5 is 1.
    e.setScale (1.3f);
    EXPECT_EQ (e.getScale(), 1.0f);
    EXPECT_EQ (e.getToolbarHeight(), 29);
}

TEST_F (ProductEditorTest, AScaleChangeGivesTheSizeOfOpeningAtThatScale)
{
    struct Case { float scale; int width, height; };

    // Without a size of the user's: the default size at each scale, whatever the way there.
    {
        auto& e = open();
        e.tick (1);

        for (const auto& c : { Case { 1.25f, 965, 692 }, Case { 1.5f, 1158, 831 }, Case { 1.0f, 772, 554 },
                               Case { 1.5f, 1158, 831 }, Case { 1.25f, 965, 692 }, Case { 1.0f, 772, 554 } })
        {
            SCOPED_TRACE (c.scale);
            e.setScale (c.scale);
            EXPECT_EQ (e.getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
        }
    }

    // A size chosen at 100 % grows with the scale below the toolbar strip (29, 36, 43 px; 571 x
    // 1.5 = 856.5 rounds to even), and opening at that scale gives the same.
    editor->setEditorSize (1000, 600);

    for (const auto& c : { Case { 1.25f, 1250, 750 }, Case { 1.5f, 1500, 899 }, Case { 1.0f, 1000, 600 } })
    {
        SCOPED_TRACE (c.scale);
        editor->setScale (c.scale);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));

        editor.reset();
        auto& reopened = open();
        EXPECT_EQ (reopened.getScale(), c.scale);
        EXPECT_EQ (reopened.getBounds(), juce::Rectangle<int> (0, 0, c.width, c.height));
    }
}

TEST_F (ProductEditorTest, WidebandBandHidesTheHarmonicsAndLeavesTheLabelsWhereTheLastNarrowLayoutPutThem)
{
    auto& e = open();
    e.tick (1);
    e.setEditorSize (1000, 554);
    const auto weighting = control ("weightingLabel").getBounds();
    const auto energy = control ("energySlider").getBounds();

    hostWrite (P::modulationParam2, 1.0f);
    hostWriteValue (P::selectedBand, 1);
    e.tick (2);

    auto& wideband = control<juce::TextButton> ("widebandButton");
    EXPECT_TRUE (wideband.getToggleState());
    EXPECT_EQ (wideband.getButtonText(), "Wideband");
    EXPECT_EQ (wideband.getBounds(), juce::Rectangle<int> (518, 486, 75, 24));
    EXPECT_FALSE (control ("evenButton").isVisible());
    EXPECT_FALSE (control ("oddButton").isVisible());
    EXPECT_EQ (control ("freqKnob").getName(), "Freq II");

    e.setEditorSize (1000, 600);
    EXPECT_EQ (control ("weightingLabel").getX(), weighting.getX());
    EXPECT_EQ (control ("energySlider").getX(), energy.getX());

    // Automation of the selected band's mode lays the panel out as a click does.
    hostWrite (P::modulationParam2, 0.0f);
    e.tick (1);
    EXPECT_EQ (wideband.getButtonText(), "Wb");
    EXPECT_EQ (wideband.getWidth(), 26);
    EXPECT_TRUE (control ("evenButton").isVisible());
    EXPECT_TRUE (control ("oddButton").isVisible());
    hostWrite (P::modulationParam2, 1.0f);
    e.tick (1);
    EXPECT_EQ (wideband.getButtonText(), "Wideband");
    EXPECT_FALSE (control ("evenButton").isVisible());

    // The shelf shapes show the Q knob in the bandwidth knob's place.
    hostWriteValue (P::shape2, 1);
    e.tick (1);
    EXPECT_FALSE (control ("bwKnob").isVisible());
    EXPECT_TRUE (control ("shelfQKnob").isVisible());
    EXPECT_EQ (control<juce::ComboBox> ("shapeCombo").getSelectedId(), 2);
}

//==============================================================================
namespace
{
    enum class Kind { slider, toggle, inverted, combo };

    struct Binding
    {
        const char* id;
        int kind;           // parameter kind: the band-1 index
        Kind control;
        double a, b;        // two values the test moves between (parameter units)
    };

    const Binding bandBindings[] {
        { "freqKnob", P::freq, Kind::slider, 250.0, 4000.0 },
        { "rangeKnob", P::range, Kind::slider, -12.0, 3.0 },
        { "bwKnob", P::bw, Kind::slider, 2.5, 40.0 },
        { "shelfQKnob", P::shelfQ, Kind::slider, 0.5, 2.0 },
        { "speedKnob", P::timing, Kind::slider, 0.2, 0.8 },
        { "energySlider", P::filterEnergyFactorNew, Kind::slider, 20.0, 80.0 },
        { "shapeCombo", P::shape, Kind::combo, 3.0, 2.0 },
        { "evenButton", P::even, Kind::toggle, 1.0, 0.0 },
        { "oddButton", P::odd, Kind::toggle, 1.0, 0.0 },
        { "widebandButton", P::modulationParam, Kind::toggle, 1.0, 0.0 },
        { "bandOnButton", P::bandBypass, Kind::inverted, 1.0, 0.0 },
    };

    const Binding globalBindings[] {
        { "bypassButton", P::bypass, Kind::toggle, 1.0, 0.0 },
        { "soloButton", P::solo, Kind::toggle, 1.0, 0.0 },
        { "deltaButton", P::delta, Kind::toggle, 1.0, 0.0 },
        { "analyserInButton", P::analyserIn, Kind::toggle, 0.0, 1.0 },
        { "analyserOutButton", P::analyserOut, Kind::toggle, 1.0, 0.0 },
        { "gainSlider", P::outputGain, Kind::slider, -6.0, 3.0 },
        { "weightingSlider", P::targetSlopeNew, Kind::slider, 3.5, 5.5 },
        { "precisionCombo", P::precision, Kind::combo, 2.0, 0.0 },
        { "channelModeCombo", P::stereoMode, Kind::combo, 2.0, 1.0 },
        { "sidechainCombo", P::sidechain, Kind::combo, 1.0, 0.0 },
    };
}

class ProductEditorBindingTest  : public ProductEditorTest
{
protected:
    // Moves the control as a user does; the parameter must follow.
    void operate (const Binding& row, double value)
    {
        auto& c = control (row.id);

        if (row.control == Kind::combo)
            dynamic_cast<juce::ComboBox&> (c).setSelectedId ((int) value + 1, juce::sendNotificationSync);
        else
            dynamic_cast<juce::Button&> (c).setToggleState ((value != 0.0) != (row.control == Kind::inverted),
                                                           juce::sendNotification);
    }

    // What the control shows, in parameter units.
    double shown (const Binding& row, int index)
    {
        auto& c = control (row.id);

        if (row.control == Kind::slider)
            return parameter (index).normalisedToValue ((float) dynamic_cast<juce::Slider&> (c).getValue());

        if (row.control == Kind::combo)
            return dynamic_cast<juce::ComboBox&> (c).getSelectedId() - 1;

        return dynamic_cast<juce::Button&> (c).getToggleState() != (row.control == Kind::inverted) ? 1.0 : 0.0;
    }

    void check (const Binding& row, int index)
    {
        SCOPED_TRACE (row.id);
        auto& p = parameter (index);
        const double tolerance = row.control == Kind::slider ? 1e-3 * std::abs (p.getMaximum() - p.getMinimum()) : 1e-6;

        // The host's automation reaches the control within two frames.
        hostWriteValue (index, row.a);
        editor->tick (2);
        EXPECT_NEAR (shown (row, index), row.a, tolerance);

        // A slider is bound to its parameter, whose writes the editor base makes; the buttons
        // and combos write their own.
        if (row.control == Kind::slider)
        {
            EXPECT_EQ (dynamic_cast<BetterSlider&> (control (row.id)).getParameterIndex(), index);
            EXPECT_EQ (dynamic_cast<BetterSlider&> (control (row.id)).getParameter(), &p);
            return;
        }

        operate (row, row.b);
        EXPECT_NEAR (p.getValue(), row.b, tolerance) << index;
    }
};

TEST_F (ProductEditorBindingTest, EachBandControlWritesAndFollowsItsBandsParameter)
{
    open().tick (1);

    for (int band = 0; band < 3; ++band)
    {
        SCOPED_TRACE (band);
        hostWriteValue (P::selectedBand, band);
        editor->tick (2);
        EXPECT_EQ (editor->getSelectedBand(), band);
        EXPECT_TRUE (editor->getHandleArea().getHandle (band)->selected);

        for (const auto& row : bandBindings)
        {
            // The Q knob is shown with the shelves only, the bandwidth knob with the rest.
            hostWriteValue (bandParameterIndex[P::shape][band], row.kind == P::shelfQ ? 1 : 0);
            check (row, bandParameterIndex[row.kind][band]);
        }
    }
}

TEST_F (ProductEditorBindingTest, EachGlobalControlWritesAndFollowsItsParameter)
{
    open().tick (1);

    for (const auto& row : globalBindings)
        check (row, row.kind);

    hostWriteValue (P::sidechain, 1);
    hostWriteValue (P::useEqualLoudnessBypass, 1);
    editor->tick (1);
    EXPECT_EQ (control<juce::Button> ("analyserInButton").getButtonText(), "SC");
    EXPECT_EQ (control<juce::Button> ("bypassButton").getButtonText(), "EL Bypass");
    EXPECT_EQ (control<juce::ComboBox> ("sidechainCombo").getText(), "Ext SC");
}

TEST_F (ProductEditorBindingTest, HandlesFollowTheirBandsWithinTwoFrames)
{
    open().tick (1);

    hostWriteValue (P::freq3, 2000.0);
    hostWriteValue (P::range2, -9.0);
    hostWriteValue (P::shape3, 2);
    hostWriteValue (P::bandActive2, 0);
    hostWriteValue (P::bandBypass, 1);
    editor->tick (2);

    const auto& handles = editor->getHandleArea();
    EXPECT_NEAR (handles.getHandle (2)->frequency, 2000.0f, 0.5f);
    EXPECT_NEAR (handles.getHandle (1)->gain, -9.0f, 1e-3f);
    EXPECT_EQ (handles.getHandle (2)->style, 1);
    EXPECT_FALSE (handles.getHandle (1)->visible);
    EXPECT_FALSE (handles.getHandle (0)->active);
    EXPECT_TRUE (handles.getHandle (2)->active);

    hostWrite (P::bypass, 1.0f);
    editor->tick (2);

    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE (handles.getHandle (i)->active) << i;
}

TEST_F (ProductEditorBindingTest, TheFrameRateStaysAtAHundred)
{
    auto& e = open();
    e.setRefreshRate (25);
    EXPECT_EQ (e.getFramesPerSecond(), 100);
    EXPECT_EQ (e.getFramePeriodMs(), 10);
    e.stopFrames();
}

//==============================================================================
TEST_F (ProductEditorTest, LevelRoutingAdvancesOnlyTheShownCurves)
{
    struct Case
    {
        bool in, out, external;
        bool inputAdvances, sidechainAdvances;
        bool inputLevelsCleared, inLevelsCleared, inLevelsFollowInput;
    };

    const Case cases[] {
        { false, false, false, false, false, true, true, false },
        { true, false, false, true, false, false, false, true },
        { false, true, false, true, false, false, false, true },
        { true, true, true, true, true, false, false, false },
        { true, false, true, false, true, true, false, false },
        { false, true, true, true, false, false, true, false },
        { false, false, true, false, false, true, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (int (c.in)) + juce::String (int (c.out)) + juce::String (int (c.external)));
        editor.reset();
        hostWrite (P::analyserIn, c.in ? 1.0f : 0.0f);
        hostWrite (P::analyserOut, c.out ? 1.0f : 0.0f);
        hostWriteValue (P::sidechain, c.external ? 1 : 0);
        auto& e = open();

        e.tick (1);
        const auto inputTicks = e.getInputCurves().getTickCount();
        const auto sidechainTicks = e.getSidechainCurves().getTickCount();
        e.tick (3);

        const size_t points = e.getInputCurves().getGrid().size();
        ASSERT_GT (points, 100u);
        EXPECT_EQ (e.getInputCurves().getTickCount() > inputTicks, c.inputAdvances);
        EXPECT_EQ (e.getSidechainCurves().getTickCount() > sidechainTicks, c.sidechainAdvances);
        ASSERT_EQ (e.getInputLevels().size(), points);
        ASSERT_EQ (e.getInLevels().size(), points);

        const auto allAt = [] (const std::vector<double>& v, double x) { return std::all_of (v.begin(), v.end(), [x] (double y) { return y == x; }); };

        if (c.inputLevelsCleared)
        {
            EXPECT_TRUE (allAt (e.getInputLevels(), -200.0));
        }

        if (c.inLevelsCleared)
        {
            EXPECT_TRUE (allAt (e.getInLevels(), -200.0));
        }

        if (c.inLevelsFollowInput)
        {
            EXPECT_EQ (e.getInLevels(), e.getInputLevels());
        }
    }
}

TEST_F (ProductEditorTest, AnalyserGridEndsAtTheDisplaysTopFrequency)
{
    for (const auto& [rate, top] : { std::pair { 48000.0, 28800.0 }, { 44100.0, 26460.0 }, { 384000.0, 198000.0 } })
    {
        editor.reset();
        processor->prepareToPlay (rate, 512);
        auto& e = open();
        e.tick (1);
        EXPECT_NEAR (e.getInputCurves().getGrid().back(), top, 1e-6 * top) << rate;
        EXPECT_EQ (e.getSidechainCurves().getGrid(), e.getInputCurves().getGrid());
        processor->releaseResources();
    }
}

TEST_F (ProductEditorTest, ResponseCurvesArriveAfterOpeningAndTheRangeRingFollowsTheBandsGain)
{
    processor->prepareToPlay (48000.0, 512);
    auto& e = open();
    e.tick (1);

    // No audio runs, so the editor serves its own requests; the curves come once asked for.
    ASSERT_TRUE (testing_support::runMessagesUntil ([&]
    {
        e.tick (1);
        const auto& main = e.getMainResponseDb();
        return ! main.empty() && main.front() > -199.0;
    }, std::chrono::seconds (3)));

    // The default band settings at unity output: the whole filter is flat.
    for (double level : e.getMainResponseDb())
        EXPECT_NEAR (level, 0.0, 0.5);

    // Unity gain draws the ring from the start to the 0 dB marker.
    const auto ring = control<RotaryVUSlider2> ("rangeKnob").getMeterRange();
    EXPECT_FLOAT_EQ (ring.getStart(), 0.0f);
    EXPECT_NEAR (ring.getEnd(), parameter (P::range).valueToNormalised (0.0), 1e-4);
}

//==============================================================================
TEST_F (ProductEditorTest, ControlsDimByTheirStates)
{
    const char* const bandControls[] { "freqKnob", "rangeKnob", "bwKnob", "shelfQKnob", "speedKnob", "shapeCombo",
                                       "widebandButton", "evenButton", "oddButton" };
    const char* const globalControls[] { "bandOnButton", "gainSlider", "outGainLabel", "trimButton", "precisionCombo",
                                         "weightingSlider", "weightingLabel", "analyserInButton", "analyserOutButton" };
    const char* const neverDimmed[] { "soloButton", "deltaButton", "bypassButton", "fullScreenButton" };

    auto& e = open();
    e.tick (2);

    const auto alphaOf = [this] (const char* id) { return control (id).getAlpha(); };
    const auto expectAll = [&] (const auto& ids, float alpha)
    {
        for (const auto* id : ids)
            EXPECT_NEAR (alphaOf (id), alpha, 0.01f) << id;
    };

    expectAll (bandControls, 1.0f);
    expectAll (globalControls, 1.0f);
    expectAll (neverDimmed, 1.0f);
    EXPECT_NEAR (alphaOf ("sidechainCombo"), 0.3f, 0.01f);          // no sidechain connected
    EXPECT_FALSE (e.getDisplay().isDimmed());

    // Energy only while a harmonic is on in the narrow layout.
    EXPECT_NEAR (alphaOf ("energySlider"), 0.3f, 0.01f);
    hostWrite (P::even, 1.0f);
    e.tick (1);
    EXPECT_NEAR (alphaOf ("energySlider"), 1.0f, 0.01f);
    EXPECT_NEAR (alphaOf ("energyLabel"), 1.0f, 0.01f);
    hostWrite (P::modulationParam, 1.0f);
    e.tick (1);
    EXPECT_NEAR (alphaOf ("energySlider"), 0.3f, 0.01f);
    hostWrite (P::modulationParam, 0.0f);

    // The selected band switched off dims its controls only.
    hostWrite (P::bandBypass, 1.0f);
    e.tick (1);
    expectAll (bandControls, 0.3f);
    expectAll (globalControls, 1.0f);
    EXPECT_NEAR (alphaOf ("energySlider"), 0.3f, 0.01f);
    hostWrite (P::bandBypass, 0.0f);

    // Bypass dims everything but solo, delta, bypass and full screen.
    hostWrite (P::bypass, 1.0f);
    e.tick (1);
    expectAll (bandControls, 0.3f);
    expectAll (globalControls, 0.3f);
    expectAll (neverDimmed, 1.0f);
    EXPECT_NEAR (alphaOf ("channelModeCombo"), 0.3f, 0.01f);
    EXPECT_TRUE (e.getDisplay().isDimmed());
    hostWrite (P::bypass, 0.0f);

    // The mono path dims the channel mode once the processor has said so.
    processor->setMonoPath (true);
    ASSERT_TRUE (testing_support::runMessagesUntil ([&] { e.tick (1); return e.isMonoInput(); }));
    EXPECT_NEAR (alphaOf ("channelModeCombo"), 0.3f, 0.01f);
    expectAll (bandControls, 1.0f);
}

TEST_F (ProductEditorTest, SpectraStopBeingHandedOverSoonAfterTheHostStops)
{
    // The host plays noise for two seconds, one block per tick, then stops. A host whose graph
    // goes on with silence makes the spectra fall through the view and far below it; one that
    // stops calling the plug-in leaves them approaching their last values by ever smaller steps.
    // Either went on being handed over, for a frame each, for about twenty seconds. Silence
    // stops within two seconds (200 ticks). Without calls the levels glide on with their 0.65 s
    // fall until every one is within a pixel of where it comes to rest (a noise spectrum's
    // deepest dips are some 50 pixels away at the stop: about 2.6 s); then they go over at rest.
    // Either way the last frame shows where the spectra come to rest.
    //
    // Ticks here run far faster than the display's, while the analyser's thread and the editor's
    // notice of a stopped host go by the clock: left alone, how many ticks pass before a frame
    // or the last one arrives depends on how busy the machine is. So each tick waits until the
    // analyser has taken the block (a frame due from it is out before the editor reads), while
    // playing and then until its window holds only silence (later frames of silence show
    // nothing new, whenever they come). Without audio, the first tick after the stop comes once
    // the editor may serve itself, as it does some twenty ticks after the stop at the display's
    // rate, and takes what the last blocks left.
    struct Case
    {
        bool silenceAfterStop;
        int settledWithinTicks;
    };

    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    constexpr int playedTicks = 200, stoppedTicks = 3000;

    const auto waitFor = [] (const std::function<bool()>& done)
    {
        const auto due = std::chrono::steady_clock::now() + std::chrono::seconds (10);

        while (! done())
        {
            if (std::chrono::steady_clock::now() > due)
                return false;

            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        return true;
    };

    for (const auto c : { Case { true, 200 }, Case { false, 300 } })
    {
        SCOPED_TRACE (c.silenceAfterStop);
        editor.reset();
        processor->prepareToPlay (rate, blockSize);

        // Each case starts with the audio of the one before over, so that the new editor serves
        // its first requests itself, as it does when opened on a stopped host.
        ASSERT_TRUE (waitFor ([this] { return processor->isAudioIdle(); }));
        auto& e = open();

        struct HandOvers  : public PlotLayer::Listener
        {
            void layerDataChanged (PlotLayer&) override   { ticks.push_back (tick); }
            std::vector<int> ticks;
            int tick = 0;
        } handOvers;

        e.getDisplay().getLayer (2).addListener (&handOvers);

        testing_support::ResonantPinkNoise noise (rate);
        juce::AudioBuffer<float> block (std::max (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels()),
                                        blockSize);
        juce::MidiBuffer midi;
        bool shown = false;

        // The analyser's thread sleeps while no reader waits: the test asks too, on a serial of
        // its own, so that the thread polls until the block is taken.
        SpectrumFrame ownFrame;
        std::int32_t ownSerial = -1;
        bool analyserSilent = false;

        const auto isSilent = [] (const SpectrumFrame& f)
        {
            return ! f.empty() && std::all_of (f.begin() + (std::ptrdiff_t) (f.size() / 5), f.end(), [] (double v) { return v == 0.0; });
        };

        const auto analyserTookBlock = [&]
        {
            auto& engine = processor->getEngine();
            const bool stereo = engine.isStereoCoreInUse();
            engine.getInputSpectrum (stereo, ownFrame, ownSerial);
            return (stereo ? engine.getStereoCore().getNumPendingInputBlocks() : engine.getMonoCore().getNumPendingInputBlocks()) == 0;
        };

        for (int tick = 0; tick < playedTicks + stoppedTicks; ++tick)
        {
            handOvers.tick = tick;

            if (tick < playedTicks || c.silenceAfterStop)
            {
                for (int ch = 0; ch < block.getNumChannels(); ++ch)
                {
                    if (tick < playedTicks)
                        noise.fill (block.getWritePointer (ch), blockSize);
                    else
                        block.clear (ch, 0, blockSize);
                }

                processor->processBlock (block, midi);

                if (! analyserSilent)
                {
                    ASSERT_TRUE (waitFor (analyserTookBlock)) << tick;
                    analyserSilent = tick >= playedTicks && isSilent (ownFrame);
                }
            }
            else if (tick == playedTicks)
            {
                ASSERT_TRUE (waitFor ([&] { return processor->isAudioIdle(); }));
            }

            e.tick (1);

            if (tick == playedTicks - 1)
            {
                const double floor = e.getDisplay().getSpectrumFloor();
                shown = std::any_of (e.getInLevels().begin(), e.getInLevels().end(), [floor] (double l) { return l > floor + 20.0; });
            }
        }

        e.getDisplay().getLayer (2).removeListener (&handOvers);
        EXPECT_TRUE (shown);

        // Spectra went over while playing and after the stop, and soon no more.
        const auto before = std::count_if (handOvers.ticks.begin(), handOvers.ticks.end(), [] (int t) { return t < playedTicks; });
        EXPECT_GT (before, 30);
        ASSERT_GT ((int) handOvers.ticks.size(), before);
        EXPECT_LT (handOvers.ticks.back(), playedTicks + c.settledWithinTicks);

        // Thirty seconds on, the levels have come to rest: handed over now, they give the rows
        // the last frame drew, to the data image's step (a 512th of a pixel). Below the spectra's
        // floor nothing is drawn, so there any row is as good as any other.
        auto& display = e.getDisplay();
        const auto floorRow = display.getLayer (2).valueToPosition ((float) display.getSpectrumFloor());
        const auto visible = [floorRow] (float row) { return std::min (row, floorRow); };
        const auto last2 = display.getLayer (2).getColumns();
        const auto last3 = display.getLayer (3).getColumns();
        const auto& grid = e.getInputCurves().getGrid();
        display.setCurves (grid.data(), e.getMainResponseDb().data(), e.getInputLevels().data(), (int) grid.size(),
                           e.getBandResponseDb().data(), e.getInLevels().data(), false);
        const auto rest2 = display.getLayer (2).getColumns();
        const auto rest3 = display.getLayer (3).getColumns();
        ASSERT_EQ (last2.size(), rest2.size());
        ASSERT_EQ (last3.size(), rest3.size());

        for (size_t i = 0; i < rest2.size(); ++i)
            ASSERT_NEAR (visible (last2[i]), visible (rest2[i]), 1.0f / 512.0f) << "input, column " << i;

        for (size_t i = 0; i < rest3.size(); ++i)
            ASSERT_NEAR (visible (last3[i]), visible (rest3[i]), 1.0f / 512.0f) << "output, column " << i;
    }
}
