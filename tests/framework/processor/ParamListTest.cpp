/*
 * Tests the indexed parameter container and the controller that reads parameters through it by
 * index. Most tests reuse the six-entry list built by makeMixedList, so the indices in their
 * expectations follow that order. Out-of-range indices and empty slots resolve to the shared
 * invalidParameter object rather than failing. The controller tests check that its accessors fall
 * back the same way, whether or not it was given a list. Change bits are checked per parameter
 * after list-wide and per-index calls, and one test counts heap allocations across the per-chunk
 * accessors.
 */
#include "framework/processor/BooleanParameter.h"
#include "framework/processor/DiscreteParameter.h"
#include "framework/processor/FrequencyParameter.h"
#include "framework/processor/LogParameter.h"
#include "framework/processor/ParamController.h"
#include "framework/processor/ParamList.h"
#include "framework/processor/ParamManager.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    // Counts its own destruction, to see who owns it.
    struct CountedParameter : Parameter
    {
        // The reference is stored, so the counter must outlive every instance; each destruction
        // adds exactly one to it.
        explicit CountedParameter (int& counterIn)
            : Parameter ("counted", "", "", 0.0, 1.0, 0.0, 2, "", 0), counter (counterIn) {}

        ~CountedParameter() override { ++counter; }

        int& counter;
    };

    // Frequency, log, a plain continuous one, a flagged plain one, a choice and a switch.
    template <typename ListType = ParamList>
    std::unique_ptr<ListType> makeMixedList()
    {
        // Six slots, one per parameter below, so the valid indices are 0 to 5.
        auto list = std::make_unique<ListType> (6);
        list->setParameter (0, std::make_unique<FrequencyParameter> ("freq", "", 20.0, 20000.0, 1000.0, ""));
        list->setParameter (1, std::make_unique<LogParameter> ("time", "", "ms", 1.0, 100.0, 10.0, 1, ""));
        list->setParameter (2, std::make_unique<Parameter> ("mix", "", "%", 0.0, 100.0, 50.0, 0, "", 0));
        list->setParameter (3, std::make_unique<Parameter> ("rate", "", "", 0.0, 1.0, 0.25, 2, "",
                                                            ParameterFlags::SampleRateDependent));
        list->setParameter (4, std::make_unique<DiscreteParameter> ("mode", "", "", 0, 2, 1, "A|B|C", 0));
        list->setParameter (5, std::make_unique<BooleanParameter> ("on", "", "", true, "Off|On", 0));
        return list;
    }
}

TEST (ParamList, IndicesOutsideTheListGiveTheInvalidParameter)
{
    auto list = makeMixedList();

    // -1 and 6 lie just outside each end of the list; 1000 checks a far index.
    for (int index : { -1, 6, 1000 })
    {
        SCOPED_TRACE (index);
        EXPECT_FALSE (list->isValidIndex (index));
        // Comparing addresses shows that every failed lookup returns the one shared object.
        EXPECT_EQ (&list->getParameterOrInvalid (index), &invalidParameter);
        EXPECT_EQ (list->getParameterOrInvalid (index).getKey(), juce::String ("invalid"));
    }

    EXPECT_EQ (list->getParameterOrInvalid (0).getKey(), juce::String ("freq"));
    EXPECT_EQ (list->getParameterOrInvalid (5).getKey(), juce::String ("on"));

    ParamList unfilled (2);   // an empty slot reads as the invalid parameter too
    EXPECT_EQ (&unfilled.getParameterOrInvalid (1), &invalidParameter);
}

TEST (ParamList, OwnsItsParametersAndEveryParameterItIsOffered)
{
    int deleted = 0;

    {
        // Both the raw-pointer and the unique_ptr overloads of setParameter are used, and the list
        // takes ownership through each.
        ParamList list (2);
        list.setParameter (0, new CountedParameter (deleted));
        list.setParameter (0, std::make_unique<CountedParameter> (deleted));   // replaces and deletes the first
        EXPECT_EQ (deleted, 1);

        auto* kept = &list.getParameterOrInvalid (0);
        // Index 2 equals the size, so it is outside the list. The parameter is still deleted,
        // which takes the count from 1 to 2, and the call with -1 below takes it to 3.
        list.setParameter (2, new CountedParameter (deleted));                 // outside: deleted at once, list unchanged
        list.setParameter (-1, std::make_unique<CountedParameter> (deleted));
        EXPECT_EQ (deleted, 3);
        EXPECT_EQ (&list.getParameterOrInvalid (0), kept);
        EXPECT_EQ (&list.getParameterOrInvalid (1), &invalidParameter);
    }

    // Leaving the scope deletes the parameter held in slot 0, the fourth deletion; slot 1 was
    // never filled.
    EXPECT_EQ (deleted, 4);   // the list deletes what it holds
}

TEST (ParamList, MarkSampleRateDependentRaisesOnlyFlaggedParameters)
{
    auto list = makeMixedList();
    list->markSampleRateDependent();

    // Slots 0 and 1 are raised because the frequency and log types set the sample-rate flag
    // themselves, and slot 3 because it was given the flag explicitly. The plain, discrete and
    // boolean entries stay at zero.
    const int expected[] = { ChangeBits::AllChanges, ChangeBits::AllChanges, 0, ChangeBits::AllChanges, 0, 0 };

    for (int i = 0; i < list->size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (list->getParameterOrInvalid (i).getChangeBits(), expected[i]);
    }
}

TEST (ParamList, DefaultSnapListsOnlyForContinuousParametersUpToTheFirstGap)
{
    auto list = makeMixedList();
    list->buildDefaultSnapLists();

    // The discrete and boolean entries get no snap list even though they follow continuous ones.
    const bool hasSnaps[] = { true, true, true, true, false, false };

    for (int i = 0; i < list->size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (list->getParameterOrInvalid (i).getSnapValues().isEmpty(), ! hasSnaps[i]);
    }

    // Slot 1 stays empty, so building stops there and slot 2 gets nothing although it is
    // continuous.
    ParamList gap (3);
    gap.setParameter (0, std::make_unique<Parameter> ("a", "", "", 0.0, 1.0, 0.0, 2, "", 0));
    gap.setParameter (2, std::make_unique<Parameter> ("c", "", "", 0.0, 1.0, 0.0, 2, "", 0));
    gap.buildDefaultSnapLists();
    // Eleven values, the same count as the frequency default list has for its ten steps.
    EXPECT_EQ (gap.getParameterOrInvalid (0).getSnapValues().size(), 11);
    EXPECT_TRUE (gap.getParameterOrInvalid (2).getSnapValues().isEmpty());
}

TEST (ParamList, ChangeBitsForAllAndResetPositions)
{
    auto list = makeMixedList();
    // The value replaces the bits each parameter held, since every parameter then reads exactly
    // EditorChange.
    list->setChangeBitsAll (ChangeBits::EditorChange);

    for (int i = 0; i < list->size(); ++i)
        EXPECT_EQ (list->getParameterOrInvalid (i).getChangeBits(), ChangeBits::EditorChange);

    // The reset position follows the range default, not the current value.
    auto& mix = list->getParameterOrInvalid (2);
    mix.setValue (90.0, false);
    // mix runs from 0 to 100 with default 50, so its reset position is 50 / 100 = 0.5 even with
    // the value at 90.
    EXPECT_FLOAT_EQ (list->getNormalisedValue (2), 0.5f);
    mix.setVisibleRange (0.0, 100.0, 25.0, 0);
    // A visible range with default 25 moves the reset position to 25 / 100 = 0.25.
    EXPECT_FLOAT_EQ (list->getNormalisedValue (2), 0.25f);
    // An index outside the list gives 0.
    EXPECT_FLOAT_EQ (list->getNormalisedValue (-1), 0.0f);
}

//==============================================================================
TEST (ParamController, TakeAccessorsClearOnlyTheEngineBit)
{
    // The helper's template argument builds the same six entries in a ParamManager; the raw
    // pointer is then handed to the controller.
    auto* list = makeMixedList<ParamManager>().release();
    ParamController controller (list, "WQX Velunor.conf");

    auto& mode = list->getParameterOrInvalid (4);
    mode.setValue (2.0, false);
    // takeIntValue returns the value and clears only EngineChange, leaving the editor and host
    // bits that setValue raised.
    EXPECT_EQ (controller.takeIntValue (4), 2);
    EXPECT_EQ (mode.getChangeBits(), ChangeBits::AllChanges & ~ChangeBits::EngineChange);
    EXPECT_TRUE (mode.testChangeBits (ChangeBits::EditorChange));
    EXPECT_TRUE (mode.testChangeBits (ChangeBits::HostChange));

    auto& on = list->getParameterOrInvalid (5);
    on.setValue (0.0, true);
    EXPECT_FALSE (controller.takeBoolValue (5));
    EXPECT_FALSE (on.testChangeBits (ChangeBits::EngineChange));
    EXPECT_TRUE (on.testChangeBits (ChangeBits::EditorChange | ChangeBits::HostChange));

    // takeChangeBits reports whether the bit was set and clears it, so a second call for the same
    // bit is false.
    EXPECT_TRUE (controller.takeChangeBits (5, ChangeBits::HostChange));
    EXPECT_FALSE (controller.takeChangeBits (5, ChangeBits::HostChange));
}

TEST (ParamController, AccessorsReadTheIndexedParameter)
{
    auto* list = makeMixedList<ParamManager>().release();
    ParamController controller (list, "WQX Velunor.conf");

    list->getParameterOrInvalid (0).setValue (2549.0, false);
    EXPECT_DOUBLE_EQ (controller.getValue (0), 2549.0);
    // The engine value is rounded, so 2549 Hz reaches it as 2500.
    EXPECT_DOUBLE_EQ (controller.getDspValue (0), 2500.0);
    EXPECT_DOUBLE_EQ (controller.getMinimum (0), 20.0);
    EXPECT_DOUBLE_EQ (controller.getMaximum (0), 20000.0);
    EXPECT_EQ (controller.getMinimumInt (0), 20);
    EXPECT_EQ (controller.getIntValue (4), 1);
    EXPECT_TRUE (controller.getBoolValue (5));
    // These read the range default, not the current value: log(1000 / 20) / log(20000 / 20) = log
    // 50 / log 1000 = 0.566323 for freq, and log 10 / log 100 = 0.5 for the 1 to 100 ms time
    // parameter.
    EXPECT_NEAR (controller.getRangeDefaultNormalised (0), 0.566323, 1e-6);
    EXPECT_FLOAT_EQ (controller.getRangeDefaultNormalised (1), 0.5f);

    controller.setChangeBitsAll (ChangeBits::EditorChange);
    for (int i = 0; i < list->size(); ++i)
        EXPECT_TRUE (list->getParameterOrInvalid (i).testChangeBits (ChangeBits::EditorChange));
}

TEST (ParamController, IndicesOutsideTheListReadTheInvalidParameter)
{
    auto* list = makeMixedList<ParamManager>().release();
    ParamController controller (list, "WQX Velunor.conf");
    // A controller with no list must answer every accessor as if it held the invalid parameter.
    ParamController detached (nullptr, "WQX Velunor.conf");

    for (auto* c : { &controller, &detached })
    {
        EXPECT_DOUBLE_EQ (c->getValue (99), 0.0);
        EXPECT_DOUBLE_EQ (c->getDspValue (-1), 0.0);
        EXPECT_EQ (c->getIntValue (99), 0);
        EXPECT_FALSE (c->getBoolValue (99));
        EXPECT_EQ (c->takeIntValue (99), 0);
        EXPECT_FALSE (c->takeBoolValue (-5));
        EXPECT_DOUBLE_EQ (c->getMinimum (99), 0.0);
        // The invalid parameter's range is 0 to 1, so its maximum reads 1 while its values and
        // minima read 0.
        EXPECT_DOUBLE_EQ (c->getMaximum (99), 1.0);
        EXPECT_EQ (c->getMinimumInt (99), 0);
        EXPECT_FLOAT_EQ (c->getRangeDefaultNormalised (99), 0.0f);
    }

    detached.setChangeBitsAll (ChangeBits::EditorChange);   // nothing to mark, no crash
}

TEST (ParamController, PerChunkAccessorsDoNotAllocate)
{
    auto* list = makeMixedList<ParamManager>().release();
    list->getParameterOrInvalid (0).setValue (5000.0, false);
    ParamController controller (list, "WQX Velunor.conf");

    double sink = 0.0;
    // Only allocations made while this object is alive are counted, so the construction above is
    // excluded.
    testing_support::ScopedAllocationCounter allocations;

    for (int round = 0; round < 10; ++round)
    {
        // n runs from -1 to size() inclusive, so both out-of-range ends also take the invalid path
        // inside the counted region.
        for (int n = -1; n <= list->size(); ++n)
        {
            sink += controller.getValue (n) + controller.getDspValue (n) + controller.getIntValue (n)
                  + controller.getBoolValue (n) + controller.takeIntValue (n) + controller.takeBoolValue (n)
                  + controller.takeChangeBits (n, ChangeBits::EngineChange);

            auto& p = list->getParameterOrInvalid (n);
            sink += p.getNormalisedValue() + p.testChangeBits (ChangeBits::EngineChange);
        }
    }

    EXPECT_EQ (allocations.count(), 0u);
    // The sum gives the calls a result that is checked; with freq at 5000 it cannot stay 0.
    EXPECT_NE (sink, 0.0);
}
