/*
 * Checks a slider that binds to a parameter by feeding it synthetic mouse, wheel and text-box
 * input. Each test gets a fresh fixture: a real processor whose manager supplies the product's
 * parameters, a two-slot list of extra parameters, and a GestureLog that every slider made by
 * makeSlider reports to. A test builds a slider, usually binds it with attachParameter, and drives
 * it through turnWheel, MouseGesture or the value box. It then compares the slider's range, value
 * and text with what the parameter itself computes, and reads the listener order through
 * log.take(). The last test adds EditorSliderBridge and a HostRecorder to count host gestures and
 * undo steps.
 */
#include "framework/lookandfeel/BetterSlider.h"

#include "EditorSliderBridge.h"
#include "product/dsp/ProductParameters.h"
#include "product/dsp/WqxHalcyraAudioProcessor.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <memory>

using namespace testing_support;

namespace
{
    using Mods = juce::ModifierKeys;

    // The modifiers are plain ints so the case tables can combine them with | and wrap the result
    // in Mods (...) only when an event is made.
    constexpr int left = Mods::leftButtonModifier;
    constexpr int right = Mods::rightButtonModifier;
    constexpr int ctrl = Mods::ctrlModifier;
    constexpr int shift = Mods::shiftModifier;
    constexpr int alt = Mods::altModifier;

    // The order in which the slider's listeners hear of a gesture: S drag start, C value
    // change, E drag end.
    struct GestureLog : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override  { events << "C"; }
        void sliderDragStarted (juce::Slider*) override   { events << "S"; }
        void sliderDragEnded (juce::Slider*) override     { events << "E"; }

        // Returns the letters logged so far and empties the log, so each check sees only the
        // events since the previous take; a bare log.take() discards what set-up produced.
        juce::String take()                                { return std::exchange (events, {}); }

        juce::String events;
    };

    // Returns the first Label child, which is the value box when the slider was made with a
    // text-box position; callers check for null before using it.
    juce::Label* findValueBox (juce::Slider& slider)
    {
        for (auto* child : slider.getChildren())
            if (auto* label = dynamic_cast<juce::Label*> (child))
                return label;

        return nullptr;
    }

    // The product's parameters, through a real processor, and two plain parameters the product
    // does not have: one without snap values and one inverted (normalised 0 is its maximum).
    class BetterSliderTest : public testing::Test
    {
    protected:
        // Indices into the two-slot extra list; the test on snapping asserts that noSnaps has no
        // snap values.
        enum Extra
        {
            noSnaps = 0,
            inverted = 1
        };

        BetterSliderTest()
        {
            // Both extras are built from the same arguments except the flags, so any difference
            // the tests see between them comes from ParameterFlags::Inverted.
            extra.setParameter (noSnaps, std::make_unique<Parameter> ("plain", "Plain", "", 0.0, 10.0, 5.0, 1, "", 0));
            extra.setParameter (inverted, std::make_unique<Parameter> ("inv", "Inverted", "", 0.0, 10.0, 5.0, 1, "",
                                                                       ParameterFlags::Inverted));
        }

        // Returns a reference into the real processor's manager, so tests can change a product
        // parameter's visible range, default or value in place before binding.
        Parameter& product (int index)  { return processor.getParamController().getManager().getParameterOrInvalid (index); }

        // A horizontal fader 220 pixels wide. Ctrl does not switch the drag mode, so every drag
        // here maps the mouse position to the value in the same way.
        std::unique_ptr<BetterSlider> makeSlider (juce::Slider::TextEntryBoxPosition box = juce::Slider::NoTextBox)
        {
            auto slider = std::make_unique<BetterSlider> ("Freq");
            slider->setSliderStyle (juce::Slider::LinearHorizontal);
            slider->setTextBoxStyle (box, false, 60, 20);
            slider->setVelocityModeParameters (1.0, 1, 0.0, false);
            // The height is 30 without a box and 60 with one, leaving room for the 20-pixel box
            // below; y = 15 in the gestures always falls on the track.
            slider->setBounds (0, 0, 220, box == juce::Slider::NoTextBox ? 30 : 60);
            // Every slider reports to the shared fixture log, so tests should take the log right
            // before the action they check.
            slider->addListener (&log);
            return slider;
        }

        std::unique_ptr<BetterSlider> makeBoundSlider (int productIndex)
        {
            auto slider = makeSlider();
            slider->attachParameter (processor.getParamController(), productIndex);
            return slider;
        }

        void turnWheel (BetterSlider& slider, float deltaY, int mods = 0, bool smooth = false, bool reversed = false)
        {
            // The wheel event is placed at x = 110, the middle of the 220-pixel fader; deltaY,
            // smooth and reversed go into the wheel details.
            slider.mouseWheelMove (makeMouseEvent (slider, { 110.0f, 15.0f }, Mods (mods)), makeWheel (deltaY, smooth, reversed));
        }

        WqxHalcyraAudioProcessor processor;
        // Both slots are filled in the constructor; indices follow the Extra enum.
        ParamList extra { 2 };
        GestureLog log;
    };
}

//==============================================================================
TEST_F (BetterSliderTest, BindingTakesRangeStepsValueAndTextFromTheParameter)
{
    // These are set before binding so the table can check that the slider takes the visible range
    // and the current value from the parameter.
    product (ProductParameter::range).setVisibleRange (-12.0, 6.0, 0.0, 1);
    extra.getParameterOrInvalid (inverted).setVisibleRange (2.0, 8.0, 5.0, 1);
    product (ProductParameter::shape).setValue (2.0, true);

    const ParamList& productList = processor.getParamController().getManager();

    // Each row gives the slider's expected minimum, maximum and interval after binding, and
    // whether its box takes typed text. Four choices give interval 1/3 (positions 0, 1/3, 2/3, 1)
    // and on/off gives 1, both with a read-only box. On the inverted 0 to 10 scale, 8 maps to 1 −
    // 0.8 = 0.2 and 2 maps to 0.8, so the slider runs from 0.2 to 0.8.
    const struct
    {
        const char* name;
        const ParamList& list;
        int index;
        double low, high, interval;
        bool editable;
    } cases[] {
        { "frequency", productList, ProductParameter::freq, 0.0, 1.0, 0.0, true },
        { "range, visible from -12 dB", productList, ProductParameter::range, 0.25, 1.0, 0.0, true },
        { "shape, four choices", productList, ProductParameter::shape, 0.0, 1.0, 1.0 / 3.0, false },
        { "bypass, on or off", productList, ProductParameter::bypass, 0.0, 1.0, 1.0, false },
        // The visible maximum 8 lies at normalised 0.2 on the inverted scale.
        { "inverted, visible 2 to 8", extra, inverted, 0.2, 0.8, 0.0, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto& parameter = c.list.getParameterOrInvalid (c.index);
        const auto slider = makeSlider();
        // A fresh slider per row keeps one binding's range and interval out of the next row.
        slider->attachParameter (c.list, c.index);

        EXPECT_NEAR (slider->getMinimum(), c.low, 1e-6);
        EXPECT_NEAR (slider->getMaximum(), c.high, 1e-6);
        EXPECT_NEAR (slider->getInterval(), c.interval, 1e-12);
        EXPECT_EQ (slider->isTextBoxEditable(), c.editable);
        EXPECT_NEAR (slider->getValue(), parameter.getNormalisedValue(), 1e-6);
        // EXPECT_EQ rather than NEAR: the wheel factor must be the parameter's float step
        // converted to double, not recomputed.
        EXPECT_EQ (slider->getWheelFactor(), static_cast<double> (parameter.getNormalisedStep (true)));
        EXPECT_EQ (slider->getTextFromValue (slider->getValue()),
                   parameter.getTextWithUnitForNormalised (static_cast<float> (slider->getValue())));
    }

    // Binding tells nobody: the value came from the parameter.
    EXPECT_EQ (log.take(), juce::String());
}

// With no parameter the text falls back to two decimals (1/3 shows "0.33"), and one Windows notch
// moves 0.5 to 0.55, a twentieth of the range, still as a full S C E gesture.
TEST_F (BetterSliderTest, UnboundSliderShowsTwoDecimalsAndWheelsInTwentieths)
{
    const auto slider = makeSlider();
    slider->setRange (0.0, 1.0);
    slider->setValue (0.5, juce::dontSendNotification);

    EXPECT_EQ (slider->getTextFromValue (1.0 / 3.0), "0.33");

    turnWheel (*slider, windowsNotch);
    EXPECT_NEAR (slider->getValue(), 0.55, 1e-9);
    EXPECT_EQ (log.take(), "SCE");
}

//==============================================================================
// A drag lands only on 0, 1 or a snap position while the step modifier (Ctrl or the right
// button) differs from incrementInverted, and only on a parameter with snap values.
TEST_F (BetterSliderTest, DragSnapsOnlyWithTheStepModifierXorInvertedIncrement)
{
    auto& frequency = product (ProductParameter::freq);
    // Preconditions: without snap values on the frequency, or with some on the plain extra, one
    // branch of the loop would check nothing.
    ASSERT_FALSE (frequency.getSnapValues().isEmpty());
    ASSERT_TRUE (extra.getParameterOrInvalid (noSnaps).getSnapValues().isEmpty());

    // Presses at x = 30, drags to x, releases and returns the final value; both sliders get the
    // same path, so their results can be compared.
    auto dragTo = [] (BetterSlider& slider, int mods, float x)
    {
        MouseGesture drag (slider, { 30.0f, 15.0f }, Mods (mods));
        drag.dragTo ({ x, 15.0f });
        drag.release();
        return slider.getValue();
    };

    for (const bool withSnaps : { true, false })
    {
        for (const int mods : { left, left | ctrl, right })
        {
            for (const bool invertedIncrement : { false, true })
            {
                SCOPED_TRACE (testing::Message() << "snaps " << withSnaps << " mods " << mods << " inverted increment " << invertedIncrement);

                // The continuous result: the same drag with a plain left button.
                const ParamList& list = withSnaps ? processor.getParamController().getManager() : extra;
                const int index = withSnaps ? static_cast<int> (ProductParameter::freq) : static_cast<int> (noSnaps);
                auto reference = makeSlider();
                auto slider = makeSlider();
                reference->attachParameter (list, index);
                slider->attachParameter (list, index);

                const double continuous = dragTo (*reference, left, 117.0f);
                // The continuous end point must not already be a snap position, or a snapped and
                // an unsnapped drag would give the same value.
                ASSERT_NE (static_cast<float> (continuous), frequency.snapNormalised (static_cast<float> (continuous)));

                slider->incrementInverted = invertedIncrement;
                const double value = dragTo (*slider, mods, 117.0f);
                const bool stepModifier = mods != left;
                // Snapping is an XOR of the step modifier and incrementInverted. Ctrl with
                // incrementInverted gives true != true, a continuous drag; a plain left drag with
                // incrementInverted gives false != true, a snapped one. The right button counts as
                // the step modifier just as Ctrl does.
                const bool snaps = withSnaps && (stepModifier != invertedIncrement);

                if (snaps)
                    EXPECT_EQ (static_cast<float> (value), frequency.snapNormalised (static_cast<float> (continuous)));
                else
                    EXPECT_DOUBLE_EQ (value, continuous);
            }
        }
    }
}

//==============================================================================
TEST_F (BetterSliderTest, SteppedWheelMovesFromSnapValueToSnapValue)
{
    // The frequency's snap values are 20, 40, 80, 160, 315, 630, 1250, 2500, 5000, 10000, 20000 Hz.
    auto& frequency = product (ProductParameter::freq);
    // Converts a frequency in Hz to its slider position, so the cases can be written in Hz.
    auto at = [&frequency] (double hz) { return static_cast<double> (frequency.valueToNormalised (hz)); };
    // The midpoint in normalised terms between the 315 and 630 snap positions, itself no snap
    // value.
    const double between315And630 = (at (315.0) + at (630.0)) * 0.5;

    // With Ctrl a notch goes to the next snap value in the turn's direction, however big the delta
    // (3.0 still moves one snap). From between 315 and 630 it goes up to 630 or down to 315. At 0
    // or 1 the value stays where it is.
    const struct
    {
        const char* name;
        double start;
        float delta;
        int mods;
        bool smooth;
        double expected;
    } cases[] {
        { "up from a snap value", at (315.0), windowsNotch, ctrl, false, at (630.0) },
        { "down from a snap value", at (315.0), -windowsNotch, ctrl, false, at (160.0) },
        { "up from between two", between315And630, windowsNotch, ctrl, false, at (630.0) },
        { "down from between two", between315And630, -windowsNotch, ctrl, false, at (315.0) },
        { "up from just above a snap value", at (315.0) + 0.001, windowsNotch, ctrl, false, at (630.0) },
        { "a big turn still moves one snap", at (315.0), 3.0f, ctrl, false, at (630.0) },
        { "stays at the last", 1.0, windowsNotch, ctrl, false, 1.0 },
        { "stays at the first", 0.0, -windowsNotch, ctrl, false, 0.0 },
        { "a smooth wheel has no notches", between315And630, windowsNotch, ctrl, true, between315And630 },
        { "Shift with Ctrl steps", at (315.0), windowsNotch, ctrl | shift, false, at (630.0) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto slider = makeBoundSlider (ProductParameter::freq);
        slider->setValue (c.start, juce::dontSendNotification);
        // The log is shared across loop passes, so it is cleared before the turn that is checked.
        log.take();

        turnWheel (*slider, c.delta, c.mods, c.smooth);

        EXPECT_NEAR (slider->getValue(), c.expected, 1e-6);

        // One drag around every wheel event, also when the value cannot move.
        EXPECT_EQ (log.take(), std::abs (c.expected - c.start) > 1e-9 ? "SCE" : "SE");
    }

    // incrementInverted makes a plain turn the stepped one, and Ctrl the continuous one.
    const auto slider = makeBoundSlider (ProductParameter::freq);
    slider->incrementInverted = true;
    slider->setValue (at (315.0), juce::dontSendNotification);
    turnWheel (*slider, windowsNotch);
    EXPECT_NEAR (slider->getValue(), at (630.0), 1e-6);
    turnWheel (*slider, windowsNotch, ctrl);
    // With incrementInverted, Ctrl makes the turn continuous, so the value moves from the 630
    // position by exactly one wheel factor instead of to the next snap value.
    EXPECT_NEAR (slider->getValue(), at (630.0) + slider->getWheelFactor(), 1e-6);
}

TEST_F (BetterSliderTest, ContinuousWheelMovesByTheParametersStep)
{
    auto& frequency = product (ProductParameter::freq);
    // The full-notch step; the table's expected changes are this step, a fraction of it or its
    // negative.
    const double step = frequency.getNormalisedStep (true);
    const double third = 1.0 / 3.0;
    const double plainStep = extra.getParameterOrInvalid (noSnaps).getNormalisedStep (true);
    const double invertedStep = extra.getParameterOrInvalid (inverted).getNormalisedStep (true);

    const struct
    {
        const char* name;
        // Null selects the product's list, because a table row cannot hold a reference to the
        // fixture's manager.
        const ParamList* list;     // null: the product's
        int index;
        float delta;
        int mods;
        bool smooth, reversed, invertedIncrement;
        // A Windows notch is one step, half a notch is half a step, Shift takes a tenth and a
        // reversed wheel flips the sign. Choices move by whole choices (1/3) and ignore Shift and
        // smooth wheels. Without snap values, Ctrl leaves the wheel continuous.
        double expectedChange;
    } cases[] {
        { "a Windows notch is one step", nullptr, ProductParameter::freq, windowsNotch, 0, false, false, false, step },
        { "down", nullptr, ProductParameter::freq, -windowsNotch, 0, false, false, false, -step },
        { "half a notch", nullptr, ProductParameter::freq, windowsNotch * 0.5f, 0, false, false, false, step * 0.5 },
        { "a smooth wheel moves by its delta", nullptr, ProductParameter::freq, windowsNotch * 0.5f, 0, true, false, false, step * 0.5 },
        { "Shift: a tenth", nullptr, ProductParameter::freq, windowsNotch, shift, false, false, false, step * 0.1 },
        { "a reversed wheel", nullptr, ProductParameter::freq, windowsNotch, 0, false, true, false, -step },
        { "Shift and Ctrl without snap values: the full step", &extra, noSnaps, windowsNotch, shift | ctrl, false, false, false, plainStep },
        { "Ctrl without snap values", &extra, noSnaps, -windowsNotch, ctrl, false, false, false, -plainStep },
        { "choices: one choice per notch", nullptr, ProductParameter::shape, windowsNotch, 0, false, false, false, third },
        { "choices: Shift makes no difference", nullptr, ProductParameter::shape, -windowsNotch, shift, false, false, false, -third },
        { "choices: a smooth wheel does nothing", nullptr, ProductParameter::shape, windowsNotch, 0, true, false, false, 0.0 },
        // The inverted parameter turns the other way only while the increment is inverted
        // (Ctrl then keeps the wheel continuous).
        { "inverted parameter", &extra, inverted, windowsNotch, 0, false, false, false, invertedStep },
        { "inverted parameter, inverted increment", &extra, inverted, windowsNotch, ctrl, false, false, true, -invertedStep },
        { "inverted parameter, inverted increment, reversed wheel", &extra, inverted, windowsNotch, ctrl, false, true, true, invertedStep },
        { "plain parameter, inverted increment", &extra, noSnaps, windowsNotch, ctrl, false, false, true, plainStep },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto slider = makeSlider();
        slider->attachParameter (c.list != nullptr ? *c.list : processor.getParamController().getManager(), c.index);
        slider->incrementInverted = c.invertedIncrement;

        // Stepped sliders start at 1/3, a valid choice, so moving one choice either way lands on 0
        // or 2/3. Others start at 0.5, so a full step either way stays inside the range.
        const double start = slider->getInterval() > 0.0 ? third : 0.5;
        slider->setValue (start, juce::dontSendNotification);
        log.take();

        turnWheel (*slider, c.delta, c.mods, c.smooth, c.reversed);

        // The check is the change from start, so a row's expectation holds whatever the start was.
        EXPECT_NEAR (slider->getValue() - start, c.expectedChange, 1e-7);
        // A turn with no change (a smooth wheel on choices) is still bracketed by S and E.
        EXPECT_EQ (log.take(), c.expectedChange != 0.0 ? "SCE" : "SE");
    }
}

// A turn reaches the listeners as its own change in one drag: a fader does not first move to
// the mouse, Alt does not first return to the default, and a turn during a press joins the
// press's drag.
TEST_F (BetterSliderTest, WheelChangesOnlyTheValueItTurnsTo)
{
    const auto slider = makeBoundSlider (ProductParameter::freq);
    const double step = slider->getWheelFactor();

    // Alt is included because it must not first reset the value to the default: the result is 0.5
    // + step in both passes.
    for (const int mods : { 0, alt })
    {
        slider->setValue (0.5, juce::dontSendNotification);
        log.take();
        turnWheel (*slider, windowsNotch, mods);
        EXPECT_NEAR (slider->getValue(), 0.5 + step, 1e-7);
        EXPECT_EQ (log.take(), "SCE");
    }

    // The press at x = 110 starts a drag (S) and moves the fader to the mouse (C); the turn during
    // the press then adds only C, and the release adds E.
    MouseGesture press (*slider, { 110.0f, 15.0f });
    const double pressed = slider->getValue();
    EXPECT_EQ (log.take(), "SC");
    turnWheel (*slider, windowsNotch);
    EXPECT_NEAR (slider->getValue(), pressed + step, 1e-7);
    EXPECT_EQ (log.take(), "C");
    press.release();
    EXPECT_EQ (log.take(), "E");
}

TEST_F (BetterSliderTest, WheelIgnoresSidewaysTurnsAndDisabledSliders)
{
    const auto slider = makeBoundSlider (ProductParameter::freq);
    const double start = slider->getValue();

    // A zero deltaY stands for a sideways turn. The disabled turn follows, and the final checks
    // cover both: no change and nothing logged.
    slider->mouseWheelMove (makeMouseEvent (*slider, { 110.0f, 15.0f }), makeWheel (0.0f));

    slider->setEnabled (false);
    turnWheel (*slider, windowsNotch);

    EXPECT_EQ (slider->getValue(), start);
    EXPECT_EQ (log.take(), juce::String());
}

//==============================================================================
TEST_F (BetterSliderTest, TextIsReadThroughTheParametersOwnParser)
{
    auto& frequency = product (ProductParameter::freq);
    const auto slider = makeSlider (juce::Slider::TextBoxBelow);
    slider->attachParameter (processor.getParamController(), ProductParameter::freq);
    auto* box = findValueBox (*slider);
    ASSERT_NE (box, nullptr);

    const double start = slider->getValue();
    const auto startText = box->getText();
    EXPECT_EQ (startText, frequency.getTextWithUnitForNormalised (static_cast<float> (start)));

    // Text that does not parse keeps the value, and the box shows it again.
    box->setText ("loud", juce::sendNotificationSync);
    EXPECT_EQ (slider->getValue(), start);
    EXPECT_EQ (box->getText(), startText);
    EXPECT_EQ (log.take(), juce::String());

    // Read as the frequency reads it: 2 is below the range, but 2 kHz lies within it.
    box->setText ("2", juce::sendNotificationSync);
    // The parser reads "2" as 2 kHz, so the slider lands on the position of 2000 Hz and the change
    // is one S C E gesture.
    EXPECT_FLOAT_EQ (static_cast<float> (slider->getValue()), frequency.valueToNormalised (2000.0));
    EXPECT_EQ (log.take(), "SCE");
}

TEST_F (BetterSliderTest, AltClickAndDoubleClickReturnToTheDefaultAlsoAfterARebind)
{
    auto& frequency = product (ProductParameter::freq);
    const auto slider = makeBoundSlider (ProductParameter::freq);

    auto altClick = [&]
    {
        // The gesture is only built inside the lambda: an Alt press at x = 180, away from the
        // default's position; the test expects a whole S C E sequence from it.
        MouseGesture click (*slider, { 180.0f, 15.0f }, Mods (left | alt));
    };

    auto doubleClick = [&]
    {
        slider->mouseDoubleClick (makeMouseEvent (*slider, { 180.0f, 15.0f }, Mods (left)));
    };

    // Each reset starts from 0.1, so landing on the default is a real change that must log S C E.
    for (const auto& reset : { std::function<void()> (altClick), std::function<void()> (doubleClick) })
    {
        slider->setValue (0.1, juce::dontSendNotification);
        log.take();
        reset();
        EXPECT_FLOAT_EQ (static_cast<float> (slider->getValue()), frequency.valueToNormalised (4000.0));
        EXPECT_EQ (log.take(), "SCE");
    }

    // A new default reaches the slider when the editor binds it again.
    frequency.setDefault (1000.0);
    slider->attachParameter (processor.getParamController(), ProductParameter::freq);

    for (const auto& reset : { std::function<void()> (altClick), std::function<void()> (doubleClick) })
    {
        slider->setValue (0.1, juce::dontSendNotification);
        reset();
        EXPECT_FLOAT_EQ (static_cast<float> (slider->getValue()), frequency.valueToNormalised (1000.0));
    }
}

//==============================================================================
// Through the editor's bridge: every gesture is one host gesture, and the controller's undo
// history gets one step for a gesture that changed the value, undone at once, and none for one
// that did not.
TEST_F (BetterSliderTest, EveryGestureIsOneHostGestureAndAtMostOneUndoStep)
{
    auto& controller = processor.getParamController();
    auto& frequency = product (ProductParameter::freq);

    EditorSliderBridge bridge (processor);
    HostRecorder host;
    // The bridge listens to the slider and the recorder to the processor, so host counts what the
    // processor reports for each slider gesture.
    processor.addListener (&host);

    const auto slider = makeSlider (juce::Slider::TextBoxBelow);
    slider->attachParameter (controller, ProductParameter::freq);
    slider->addListener (&bridge);

    // The factories return closures so rows can store set-up and gesture as std::function; value
    // and x are captured by value because the factory's parameter is gone once it returns.
    auto setTo = [&] (double value) { return [&, value] { slider->setValue (value, juce::sendNotificationSync); }; };
    auto clickAt = [&] (float x) { return [&, x] { MouseGesture click (*slider, { x, 15.0f }); }; };

    const struct
    {
        const char* name;
        std::function<void()> setUp, gesture;
        bool changes;
    } cases[] {
        { "a drag over many steps", setTo (0.5), [&]
          {
              MouseGesture drag (*slider, { 40.0f, 15.0f });

              for (float x = 50.0f; x < 150.0f; x += 10.0f)
                  drag.dragTo ({ x, 15.0f });
          }, true },
        { "a press where the value already is", clickAt (60.0f), clickAt (60.0f), false },
        { "a wheel notch", setTo (0.5), [&] { turnWheel (*slider, windowsNotch); }, true },
        { "a wheel notch at the end of the range", setTo (1.0), [&] { turnWheel (*slider, windowsNotch); }, false },
        { "a stepped notch at the start of the range", setTo (0.0), [&] { turnWheel (*slider, -windowsNotch, ctrl); }, false },
        { "typed text", setTo (0.5), [&] { findValueBox (*slider)->setText ("250", juce::sendNotificationSync); }, true },
        { "an Alt-click", setTo (0.5), [&] { MouseGesture click (*slider, { 20.0f, 15.0f }, Mods (left | alt)); }, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        c.setUp();
        // The start value, undo count and host counters are taken after set-up, so set-up's own
        // gesture and undo step do not count.
        const float start = frequency.getNormalisedValue();
        const int steps = controller.getHistory().getNumUndoSteps();
        host.reset();

        c.gesture();

        EXPECT_EQ (host.gestureStarts, 1);
        EXPECT_EQ (host.gestureEnds, 1);
        EXPECT_EQ (static_cast<float> (slider->getValue()), frequency.getNormalisedValue());
        // ASSERT, so a wrong step count stops the test before controller.undo() would undo an
        // unrelated step.
        ASSERT_EQ (controller.getHistory().getNumUndoSteps() - steps, c.changes ? 1 : 0);

        if (c.changes)
        {
            EXPECT_GT (host.changes, 0);
            EXPECT_NE (frequency.getNormalisedValue(), start);
            // One undo must restore the exact start value, proving the whole gesture made a single
            // step.
            EXPECT_TRUE (controller.undo());
            EXPECT_EQ (frequency.getNormalisedValue(), start);
        }
        else
        {
            EXPECT_EQ (host.changes, 0);
            EXPECT_EQ (frequency.getNormalisedValue(), start);
        }
    }

    // host is a local that dies before the fixture's processor, so it has to leave the processor's
    // listeners first.
    processor.removeListener (&host);
    slider->removeListener (&bridge);
}
