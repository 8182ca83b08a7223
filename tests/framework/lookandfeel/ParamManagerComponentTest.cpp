/*
 * Tests how controls bind to parameters by index, and how two of those controls repaint and
 * notify. attachParameter resolves an index against either a ParamManager or a ParamController and
 * passes the result, with the index unchanged, to the virtual setParameter. BindingRecorder
 * overrides setParameter to log each call before passing it on. An index outside the list binds
 * invalidParameter but keeps the index. The last two tests count the repaints caused by the
 * RotaryRuler and RotaryVUSlider2 setters, and check that setSnappedValue calls listeners only
 * when asked to.
 */
#include "framework/lookandfeel/ParamManagerComponent.h"
#include "framework/lookandfeel/RotaryRuler.h"
#include "framework/lookandfeel/RotaryVUSlider2.h"
#include "framework/processor/ParamController.h"
#include "support/RepaintCounter.h"

#include <gtest/gtest.h>

namespace
{
    // Records every binding it is given.
    struct BindingRecorder : ParamManagerComponent
    {
        void setParameter (Parameter* newParameter, int parameterIndex) override
        {
            // Logs before forwarding, so the base still performs the binding and getParameter and
            // getParameterIndex reflect each call.
            bindings.emplace_back (newParameter, parameterIndex);
            ParamManagerComponent::setParameter (newParameter, parameterIndex);
        }

        std::vector<std::pair<Parameter*, int>> bindings;
    };

    std::unique_ptr<ParamManager> makeManager()
    {
        // Three parameters at indices 0 to 2, so the -1 and 3 used in the first test both fall
        // outside the list.
        auto manager = std::make_unique<ParamManager> (3, 1, 1);

        for (int i = 0; i < 3; ++i)
            manager->setParameter (i, std::make_unique<Parameter> ("p" + juce::String (i), "", "", 0.0, 1.0, 0.5, 2, "", 0));

        return manager;
    }
}

TEST (ParamManagerComponentTest, BindsByIndexAndFallsBackOutsideTheList)
{
    const auto manager = makeManager();

    BindingRecorder control;
    // A fresh control starts unbound: a null parameter, index -1, and not attached.
    EXPECT_EQ (control.getParameter(), nullptr);
    EXPECT_EQ (control.getParameterIndex(), -1);
    EXPECT_FALSE (control.isAttached());

    const struct
    {
        int index;
        Parameter* expected;
    } cases[] {
        { 1, &manager->getParameterOrInvalid (1) },
        { -1, &invalidParameter },
        { 3, &invalidParameter },
        // Bound again to another parameter, as the band controls are when the band changes.
        { 2, &manager->getParameterOrInvalid (2) },
    };

    for (const auto& c : cases)
    {
        // One attach per case; the final size of 4 shows that each call reaches setParameter
        // exactly once.
        control.attachParameter (*manager, c.index);

        // The index goes on unchanged, also outside the list.
        ASSERT_FALSE (control.bindings.empty());
        EXPECT_EQ (control.bindings.back(), std::make_pair (c.expected, c.index));
        EXPECT_EQ (control.getParameter(), c.expected);
        EXPECT_EQ (control.getParameterIndex(), c.index);
        // Still attached when bound to invalidParameter, because the fallback counts as a binding.
        EXPECT_TRUE (control.isAttached());
    }

    EXPECT_EQ (control.bindings.size(), 4u);
}

TEST (ParamManagerComponentTest, BindsThroughTheProcessorsController)
{
    auto manager = makeManager();
    // Taken before release(), which leaves manager null and hands the raw pointer to the
    // controller.
    auto* expected = &manager->getParameterOrInvalid (0);
    ParamController controller (manager.release(), "binding-test.conf");

    RotaryVUSlider2 knob;
    knob.attachParameter (controller, 0);
    EXPECT_EQ (knob.getParameter(), expected);

    // Index 7 lies beyond the three parameters, so this takes the fallback path through the
    // controller as well.
    knob.attachParameter (controller, 7);
    EXPECT_EQ (knob.getParameter(), &invalidParameter);
    EXPECT_EQ (knob.getParameterIndex(), 7);
}

TEST (ParamManagerComponentTest, SettersRepaintAsOftenAsTheyMust)
{
    RotaryRuler ruler;
    ruler.setBounds (0, 0, 100, 100);
    ruler.setVisible (true);
    auto& rulerRepaints = testing_support::RepaintCounter::install (ruler);

    EXPECT_FLOAT_EQ (ruler.getMark(), -1.0f);
    // The mark starts at -1. Setting 0.25 twice repaints only once, so an unchanged value is
    // skipped; setting 0.5 then gives the second repaint.
    ruler.setMark (0.25f);
    ruler.setMark (0.25f);
    EXPECT_EQ (rulerRepaints.getWholeRepaints(), 1);
    ruler.setMark (0.5f);
    EXPECT_EQ (rulerRepaints.getWholeRepaints(), 2);
    EXPECT_FLOAT_EQ (ruler.getMark(), 0.5f);

    // The ring's thickness repaints the knob every time, changed or not.
    RotaryVUSlider2 knob;
    knob.setBounds (0, 0, 100, 100);
    knob.setVisible (true);
    auto& knobRepaints = testing_support::RepaintCounter::install (knob);

    knob.setRingThickness (0.55f);
    knob.setRingThickness (0.55f);
    // Two calls with the same value give two whole repaints and no partial ones.
    EXPECT_EQ (knobRepaints.getWholeRepaints(), 2);
    EXPECT_TRUE (knobRepaints.getPartialRepaints().empty());
    EXPECT_FLOAT_EQ (knob.getRingThickness(), 0.55f);
}

TEST (ParamManagerComponentTest, SnappedValueIsSetWithTheGivenNotification)
{
    struct Listener : juce::Slider::Listener
    {
        void sliderValueChanged (juce::Slider*) override { ++changes; }
        int changes = 0;
    } listener;

    RotaryVUSlider2 knob;
    EXPECT_EQ (knob.getName(), juce::String());
    EXPECT_EQ (knob.getRange(), juce::Range<double> (0.0, 1.0));
    knob.addListener (&listener);

    // dontSendNotification changes the value without calling the listener. sendNotificationSync
    // calls the listener before setSnappedValue returns, so the count can be read straight after.
    knob.setSnappedValue (0.3, juce::dontSendNotification);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.3);
    EXPECT_EQ (listener.changes, 0);

    knob.setSnappedValue (0.6, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.6);
    EXPECT_EQ (listener.changes, 1);

    knob.removeListener (&listener);
}
