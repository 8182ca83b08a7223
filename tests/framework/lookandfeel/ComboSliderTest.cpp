#include "framework/lookandfeel/ComboSlider.h"

#include "framework/lookandfeel/LookAndFeelCustom.h"
#include "product/dsp/ProductParameters.h"
#include "product/dsp/WqxHalcyraAudioProcessor.h"
#include "support/MessageLoop.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace testing_support;

namespace
{
    using Mods = juce::ModifierKeys;

    // Counts the item lists it would open instead of opening them.
    struct CountingComboSlider : ComboSlider
    {
        void showPopup() override   { ++listsOpened; }
        int listsOpened = 0;
    };

    struct ChangeCounter : juce::ComboBox::Listener
    {
        void comboBoxChanged (juce::ComboBox*) override   { ++changes; }
        int changes = 0;
    };

    // Lets the messages posted so far run: the list opens and listeners hear asynchronously.
    void runPendingMessages()
    {
        runMessagesUntil ([] { return false; }, std::chrono::milliseconds (30));
    }

    juce::Label& findLabel (juce::ComboBox& box)
    {
        for (auto* child : box.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return *label;

        throw std::logic_error ("combo box without its label");
    }

    // The band's shape control, filled from the real parameter as the editor fills it.
    class ComboSliderTest : public testing::Test
    {
    protected:
        std::unique_ptr<CountingComboSlider> makeShapeCombo (int selectedIndex)
        {
            const auto& shape = processor.getParamController().getManager().getParameterOrInvalid (ProductParameter::shape);
            auto combo = std::make_unique<CountingComboSlider>();
            combo->setLookAndFeel (&look);

            for (int i = shape.getMinimumInt(); i <= shape.getMaximumInt(); ++i)
                combo->addItem (shape.getText (i), i + 1);

            combo->setSelectedItemIndex (selectedIndex, juce::dontSendNotification);
            combo->setBounds (0, 0, 120, 24);
            combo->setVisible (true);
            return combo;
        }

        WqxHalcyraAudioProcessor processor;
        LookAndFeelCustom look;
    };
}

//==============================================================================
// The list opens on release, and only after a press that neither stepped nor selected.
TEST_F (ComboSliderTest, ListOpensOnReleaseOnlyWhenThePressDidNothingElse)
{
    const struct
    {
        const char* name;
        int start;
        int mods;
        float dragBy;       // vertical pixels, 0 for none
        int expectedIndex;
        int expectedLists;
    } cases[] {
        { "a click", 1, Mods::leftButtonModifier, 0.0f, 1, 1 },
        { "a drag of 50 pixels does not step", 1, Mods::leftButtonModifier, 50.0f, 1, 1 },
        { "a drag of 51 pixels steps", 1, Mods::leftButtonModifier, 51.0f, 2, 0 },
        { "a drag up of 51 pixels steps back", 1, Mods::leftButtonModifier, -51.0f, 0, 0 },
        { "an Alt-click selects the first", 2, Mods::leftButtonModifier | Mods::altModifier, 0.0f, 0, 0 },
        { "an Alt-click on the first", 0, Mods::leftButtonModifier | Mods::altModifier, 0.0f, 0, 0 },
        { "a right click", 1, Mods::rightButtonModifier, 0.0f, 1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto combo = makeShapeCombo (c.start);

        MouseGesture press (*combo, { 60.0f, 12.0f }, Mods (c.mods));
        runPendingMessages();
        EXPECT_EQ (combo->listsOpened, 0);

        if (c.dragBy != 0.0f)
            press.dragTo ({ 60.0f, 12.0f + c.dragBy });

        press.release();
        runPendingMessages();

        EXPECT_EQ (combo->getSelectedItemIndex(), c.expectedIndex);
        EXPECT_EQ (combo->listsOpened, c.expectedLists);
    }
}

TEST_F (ComboSliderTest, DragStepsOneItemPer51PixelsFromTheLastStepAndStopsAtTheEnds)
{
    const auto combo = makeShapeCombo (1);
    ChangeCounter listener;
    combo->addListener (&listener);

    const struct
    {
        float y;
        int expectedIndex;
    } path[] {
        { 62.0f, 1 },       // 50 below the press
        { 63.0f, 2 },       // 51: a step; the anchor moves here
        { 113.0f, 2 },      // 50 more
        { 114.0f, 3 },      // the last item
        { 300.0f, 3 },      // nothing beyond it, and the anchor stays
        { 63.0f, 2 },       // 51 above the anchor
        { 12.0f, 1 },
        { -39.0f, 0 },
        { -200.0f, 0 },
    };

    MouseGesture drag (*combo, { 60.0f, 12.0f });

    for (const auto& step : path)
    {
        drag.dragTo ({ 60.0f, step.y });
        EXPECT_EQ (combo->getSelectedItemIndex(), step.expectedIndex) << "at y " << step.y;
    }

    drag.release();
    runPendingMessages();

    // Selections notify after the event; a release after stepping opens nothing.
    EXPECT_GT (listener.changes, 0);
    EXPECT_EQ (combo->listsOpened, 0);

    // A disabled box ignores the drag.
    combo->setEnabled (false);
    MouseGesture disabled (*combo, { 60.0f, 12.0f });
    disabled.dragTo ({ 60.0f, 100.0f });
    EXPECT_EQ (combo->getSelectedItemIndex(), 0);
    combo->removeListener (&listener);
}

//==============================================================================
// The box listens to its label: a turn over the label reaches the box as the label's own
// event and again passed up from the label. Only the passed-up one moves the selection.
TEST_F (ComboSliderTest, WheelMovesOneItemPerTurnPassedUpFromTheLabel)
{
    enum Route
    {
        passedUpFromLabel,
        labelsOwnEvent,
        overTheArrow
    };

    const struct
    {
        const char* name;
        Route route;
        int start;
        float delta;
        bool smooth, reversed;
        int expectedIndex;
    } cases[] {
        { "down selects the item below", passedUpFromLabel, 1, -windowsNotch, false, false, 2 },
        { "up selects the item above", passedUpFromLabel, 1, windowsNotch, false, false, 0 },
        { "a big turn moves one item", passedUpFromLabel, 1, -5.0f, false, false, 2 },
        { "a reversed wheel", passedUpFromLabel, 1, -windowsNotch, false, true, 0 },
        { "a smooth wheel does nothing", passedUpFromLabel, 1, -windowsNotch, true, false, 1 },
        { "no wrap past the last", passedUpFromLabel, 3, -windowsNotch, false, false, 3 },
        { "no wrap past the first", passedUpFromLabel, 0, windowsNotch, false, false, 0 },
        { "the label's own event", labelsOwnEvent, 1, -windowsNotch, false, false, 1 },
        { "over the arrow", overTheArrow, 1, -windowsNotch, false, false, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto combo = makeShapeCombo (c.start);
        auto& label = findLabel (*combo);
        const auto wheel = makeWheel (c.delta, c.smooth, c.reversed);

        switch (c.route)
        {
            case passedUpFromLabel:
                // What the label does with a turn it does not use.
                label.mouseWheelMove (makeMouseEvent (label, { 20.0f, 10.0f }), wheel);
                break;
            case labelsOwnEvent:
                combo->mouseWheelMove (makeMouseEvent (label, { 20.0f, 10.0f }), wheel);
                break;
            case overTheArrow:
                combo->mouseWheelMove (makeMouseEvent (*combo, { 112.0f, 12.0f }), wheel);
                break;
        }

        EXPECT_EQ (combo->getSelectedItemIndex(), c.expectedIndex);
    }

    // A disabled box ignores the wheel.
    const auto combo = makeShapeCombo (1);
    combo->setEnabled (false);
    combo->mouseWheelMove (makeMouseEvent (*combo, { 20.0f, 10.0f }, {}, &findLabel (*combo)), makeWheel (-windowsNotch));
    EXPECT_EQ (combo->getSelectedItemIndex(), 1);
}
