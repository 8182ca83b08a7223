/*
 * Tests the preset bank, the A/B states and the XML reading and writing of a ParamManager built by
 * the shared preset-test helpers. The bank has 47 slots: slot 0 "Default", 16 factory slots, and
 * 30 user slots from index 17, whose program numbers start at 1000. Selecting a preset copies its
 * values into the parameters, edits are kept with the preset they were made in, and restore calls
 * return slots to their reference values. The XML tests check which source wins for a value, how
 * partial presets apply selectively, how a preset list places its elements, and which attributes a
 * state element carries.
 */
#include "PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace preset_test;

TEST (ParamManager, ProgramNumbersBothWays)
{
    auto m = makeManager();

    struct Case { int index, number; };
    // Slots 0 to 16 number from 1, so the number is index + 1; user slots 17 to 46 map to 1000 to
    // 1029, which is index + 983.
    for (const auto& c : { Case { 0, 1 }, Case { 16, 17 }, Case { 17, 1000 }, Case { 18, 1001 }, Case { 46, 1029 } })
    {
        SCOPED_TRACE (c.index);
        EXPECT_EQ (m->indexToProgramNumber (c.index), c.number);
        EXPECT_EQ (m->programNumberToIndex (c.number), c.index);
    }

    // Number 0 is below both ranges and gives -1.
    EXPECT_EQ (m->programNumberToIndex (0), -1);
    EXPECT_EQ (m->programNumberToIndex (999), 998);   // outside the bank: callers skip it
}

TEST (ParamManager, InitialisedBankHasSlotNamesAndDefaults)
{
    // The false argument leaves the generated slot names in place, whereas with the default
    // argument slots 1 and 2 are named "Bright" and "Dark".
    auto m = makeManager (false);

    EXPECT_EQ (m->getNumPresets(), 47);
    EXPECT_EQ (m->getPresetName (0), "Default");
    EXPECT_EQ (m->getPresetName (1), "PRST001");
    EXPECT_EQ (m->getPresetName (16), "PRST016");
    EXPECT_EQ (m->getPresetName (17), "USER001");
    // Slot 46 is the thirtieth user slot.
    EXPECT_EQ (m->getPresetName (46), "USER030");
    // An unused user slot still holds the parameter default, here 1000 Hz.
    EXPECT_DOUBLE_EQ (m->getPreset (40).getValue (freq), 1000.0);
    EXPECT_FALSE (m->getPreset (40).used);
    EXPECT_FALSE (m->getPreset (40).modified);
    EXPECT_FALSE (makeManager()->getPreset (0).used);   // "Default" is no stored default
    // Reading the flag clears it, so a second read is false until something raises it again.
    EXPECT_TRUE (m->takeCurrentPresetChanged());   // raised at construction for the editor
    EXPECT_FALSE (m->takeCurrentPresetChanged());
}

TEST (ParamManager, FactoryPresetsMoveTheDefaults)
{
    auto m = makeManager();

    EXPECT_EQ (m->getPresetName (1), "Bright");
    EXPECT_EQ (m->getPresetName (2), "Dark");
    EXPECT_EQ (m->getPresetName (3), "PRST003");

    // "Default" defines every default; it is applied at once.
    EXPECT_DOUBLE_EQ (param (*m, gain).getDefault(), -1.0);
    EXPECT_DOUBLE_EQ (param (*m, gain).getValue(), -1.0);

    // Selecting a factory preset sets the defaults it defines as well as the values, so getDefault
    // follows the preset too.
    m->selectPreset (1, true);
    EXPECT_DOUBLE_EQ (param (*m, freq).getValue(), 4000.0);
    EXPECT_DOUBLE_EQ (param (*m, freq).getDefault(), 4000.0);
    EXPECT_DOUBLE_EQ (param (*m, bw).getValue(), 2.5);
    EXPECT_EQ (param (*m, shape).getIntValue(), 2);
    EXPECT_DOUBLE_EQ (param (*m, timing).getDefault(), 20.0);
}

TEST (ParamManager, EditsStayWithThePresetTheyWereMadeIn)
{
    auto m = makeManager();
    m->selectPreset (1, true);
    EXPECT_FALSE (m->isCurrentPresetModified());

    // Editing a parameter marks the current preset modified.
    param (*m, gain).setValue (5.0, false);
    EXPECT_TRUE (m->isCurrentPresetModified());

    // Switching to preset 2 loads its gain of -6 and its unmodified state, while the edit made in
    // preset 1 is kept with preset 1.
    m->selectPreset (2, true);
    EXPECT_DOUBLE_EQ (param (*m, gain).getValue(), -6.0);
    EXPECT_FALSE (m->isCurrentPresetModified());

    m->selectPreset (1, true);
    EXPECT_DOUBLE_EQ (param (*m, gain).getValue(), 5.0);
    EXPECT_TRUE (m->isCurrentPresetModified());

    // The edited 5.0 is replaced by the reference value 3.0, and the modified mark is cleared.
    EXPECT_FALSE (m->restoreCurrentPreset());   // a factory preset whose name did not change
    EXPECT_DOUBLE_EQ (param (*m, gain).getValue(), 3.0);
    EXPECT_FALSE (m->isCurrentPresetModified());
}

TEST (ParamManager, SelectingAnIndexOutsideTheBankChangesNothing)
{
    auto m = makeManager();
    param (*m, gain).setValue (2.0, false);

    // 47 equals the bank size, so all three indices lie outside it.
    for (int index : { -1, 47, 1000 })
        m->selectPreset (index, true);

    EXPECT_EQ (m->getCurrentPreset(), 0);
    EXPECT_DOUBLE_EQ (param (*m, gain).getValue(), 2.0);
    // No index was accepted, so the manager still reports no selection, although the current
    // preset reads 0.
    EXPECT_FALSE (m->isPresetSelected());
}

TEST (ParamManager, LinkedStatesShareValuesUntilTheFirstCopy)
{
    auto m = makeManager();
    param (*m, gain).setValue (2.0, false);

    // While the states are linked they share values, so an edit made with B active also holds for
    // A.
    m->selectState (true);                      // linked: the switch changes no value
    EXPECT_TRUE (m->isBActive());
    EXPECT_DOUBLE_EQ (param (*m, gain).getValue(), 2.0);

    param (*m, gain).setValue (4.0, false);
    m->selectState (false);
    EXPECT_DOUBLE_EQ (param (*m, gain).getValue(), 4.0);

    m->copyAToB();                              // unlinks; both hold 4
    EXPECT_FALSE (m->isLinked());
    // Straight after the copy, the inactive state equals the active one.
    EXPECT_TRUE (m->equalsInactiveState());

    param (*m, gain).setValue (-3.0, false);    // A only
    m->selectState (true);
    EXPECT_DOUBLE_EQ (param (*m, gain).getValue(), 4.0);
    m->selectState (false);
    EXPECT_DOUBLE_EQ (param (*m, gain).getValue(), -3.0);

    m->selectState (true);
    // B is active here, so the live gain stays at B's 4.0 and only the stored A state takes the
    // copied 4.0.
    m->copyBToA();                              // applied at once only when A is active
    EXPECT_DOUBLE_EQ (param (*m, gain).getValue(), 4.0);
    EXPECT_DOUBLE_EQ (m->getStateA().getValue (gain), 4.0);

    // Restoring all presets links the states again and makes A active.
    m->restoreAllPresets();
    EXPECT_TRUE (m->isLinked());
    EXPECT_FALSE (m->isBActive());
}

TEST (ParamManager, PresetZeroKeepsItsNameUntilAPresetWasSelected)
{
    auto m = makeManager();

    // Slot 0 cannot be renamed while no preset has been selected, so it keeps "Default".
    EXPECT_FALSE (m->renamePreset (0, "X"));
    EXPECT_EQ (m->getPresetName (0), "Default");

    m->selectPreset (0, true);
    // The rename raises the names-changed flag; renaming to the same name again returns false.
    EXPECT_TRUE (m->renamePreset (0, "X"));
    EXPECT_TRUE (m->takePresetNamesChanged());
    EXPECT_FALSE (m->renamePreset (0, "X"));
}

TEST (ParamManager, NextAndPreviousSkipUnusedUserSlots)
{
    auto m = makeManager();

    // From slot 0 there is no previous slot, and the next one is slot 1.
    EXPECT_EQ (m->getPreviousPresetIndex(), -1);
    EXPECT_EQ (m->getNextPresetIndex(), 1);

    m->selectPreset (16, true);
    // All user slots are unused, so nothing follows factory slot 16.
    EXPECT_EQ (m->getNextPresetIndex(), -1);
    EXPECT_FALSE (m->selectNextPreset());
    EXPECT_EQ (m->getCurrentPreset(), 16);

    // Marking slot 20 used makes it the next stop, skipping the empty user slots 17 to 19.
    m->getPreset (20).used = true;
    EXPECT_EQ (m->getNextPresetIndex(), 20);
    EXPECT_TRUE (m->selectNextPreset());
    EXPECT_EQ (m->getCurrentPreset(), 20);
    EXPECT_EQ (m->getPreviousPresetIndex(), 16);
    EXPECT_TRUE (m->isEmptyUserSlot (21));
    EXPECT_FALSE (m->isEmptyUserSlot (20));
    // Slot 3 is a factory slot, so it never counts as an empty user slot.
    EXPECT_FALSE (m->isEmptyUserSlot (3));
}

TEST (ParamManager, RestoringAUserSlotEmptiesIt)
{
    auto m = makeManager();
    m->getPreset (20).used = true;
    m->getPreset (20).setName ("Mine");
    m->selectPreset (20, true);

    // For a user slot the restore empties the slot and returns true. The name falls back to the
    // generated "USER004", since slot 20 is the fourth user slot.
    EXPECT_TRUE (m->restoreCurrentPreset());
    EXPECT_FALSE (m->getPreset (20).used);
    EXPECT_EQ (m->getPresetName (20), "USER004");
}

TEST (ParamManager, AllPresetsRestoredRaiseTheDisplayFlags)
{
    auto m = makeManager();
    m->selectPreset (2, true);
    // Both flags are taken first, so the checks below see only what restoreAllPresets raises.
    m->takeCurrentPresetChanged();
    m->takePresetNamesChanged();

    m->restoreAllPresets();

    EXPECT_EQ (m->getCurrentPreset(), 0);
    EXPECT_TRUE (m->takeCurrentPresetChanged());
    EXPECT_TRUE (m->takePresetNamesChanged());
    // Selection returns to slot 0 and its values, so gain is the Default preset's -1.
    EXPECT_DOUBLE_EQ (param (*m, gain).getValue(), -1.0);
}

//==============================================================================
TEST (ParamManagerXml, DisplayTextWinsThenLogicalThenAlternativeKey)
{
    auto m = makeManager();

    struct Case
    {
        const char* xml;
        double expected;
    };

    // The slot holds 1000 Hz before each read.
    const Case cases[] = {
        { R"(<preset freq="500"><logical freq="250"/></preset>)", 500.0 },
        { R"(<preset freq="abc"><logical freq="250"/></preset>)", 250.0 },
        { R"(<preset freq="abc"/>)", 1000.0 },
        { R"(<preset frequency="300"/>)", 300.0 },
        { R"(<preset><logical frequency="320"/></preset>)", 320.0 },
        { R"(<preset freq="2.5k"/>)", 2500.0 },
        { R"(<preset freq="nan"><logical freq="inf"/></preset>)", 1000.0 },
        { R"(<preset freq="1e999"><logical freq="nan"/></preset>)", 1000.0 },
        { R"(<preset freq="inf" frequency="640"/>)", 640.0 },
        { R"(<preset><LOGICAL freq="700"/></preset>)", 700.0 },
    };

    // The display-text attribute wins when it parses to a finite value, and "2.5k" reads as 2500.
    // Otherwise the logical child is tried, matched regardless of case, and then the alternative
    // key "frequency". Values that are unreadable or not finite leave 1000 in place.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.xml);
        // Each case starts from a fresh copy of user slot 17's reference preset, so no case sees a
        // value left by an earlier one.
        ParamPreset p (m->getReferencePreset (17));
        const auto element = juce::parseXML (c.xml);
        ASSERT_NE (element, nullptr);

        m->readPresetXml (p, *element);
        EXPECT_DOUBLE_EQ (p.getValue (freq), c.expected);
        // Reading marks the preset used and not partial, and freq counts as included even when its
        // value was not taken from the XML.
        EXPECT_TRUE (p.used);
        EXPECT_FALSE (p.partial);
        EXPECT_TRUE (p.isIncluded (freq));
    }
}

TEST (ParamManagerXml, PartialPresetAppliesOnlyWhatItNames)
{
    auto m = makeManager();
    const auto element = juce::parseXML (R"(<preset _Partial_="yes" bw="3.00"/>)");
    auto& slot = m->getPreset (20);
    // The _Partial_ attribute makes the preset include only the parameters it names.
    m->readPresetXml (slot, *element);

    EXPECT_TRUE (slot.partial);
    EXPECT_TRUE (slot.isIncluded (bw));

    for (int i : { freq, gain, shape, timing, analyserIn, masterBypass })
        EXPECT_FALSE (slot.isIncluded (i)) << i;

    param (*m, gain).setValue (4.5, false);
    param (*m, freq).setValue (333.0, false);

    // Selecting the partial preset applies only bw; gain and freq keep the values set just before.
    m->selectPreset (20, true);
    EXPECT_DOUBLE_EQ (param (*m, bw).getValue(), 3.0);
    EXPECT_DOUBLE_EQ (param (*m, gain).getValue(), 4.5);
    EXPECT_DOUBLE_EQ (param (*m, freq).getValue(), 333.0);

    // The false argument turns off selective application, so freq also takes the slot's stored
    // 1000.
    m->applyPreset (m->getPreset (20), false, true);   // not selective: everything
    EXPECT_DOUBLE_EQ (param (*m, freq).getValue(), 1000.0);
}

TEST (ParamManagerXml, PresetListNumbersByOrderSkipsDeletedAndOutsideElements)
{
    // Slots the list does not fill keep their generated names, which is how slot 2 is recognised
    // below.
    auto m = makeManager (false);
    const auto doc = juce::parseXML (R"(<presets>
        <preset _Name_="First" gain="1.0"/>
        <other _Name_="Skipped"/>
        <preset _Name_="Gone" _Deleted_=" true" gain="2.0"/>
        <preset _Name_="Second"><quorvane gain="3.0"/></preset>
        <preset _No_="1002" _Name_="User" gain="4.0"/>
        <preset _No_="5000" _Name_="Outside" gain="5.0"/>
        <preset _Name_="Third" gain="-2.0"/>
      </presets>)");

    // Elements that are not presets, and deleted presets, take no slot, so "Second" follows
    // "First" at slot 1. "User", numbered 1002, goes to slot 19 and also uses up running position
    // 2. "Outside", numbered 5000, is ignored, so "Third" lands in slot 3.
    m->readPresetListXml (*doc);

    EXPECT_EQ (m->getPresetName (0), "First");
    EXPECT_EQ (m->getPresetName (1), "Second");
    // The value comes from the child element.
    EXPECT_DOUBLE_EQ (m->getPreset (1).getValue (gain), 3.0);
    EXPECT_EQ (m->getPresetName (19), "User");
    EXPECT_TRUE (m->getPreset (19).used);
    // A numbered element advances the running number too; one outside the bank does not.
    EXPECT_EQ (m->getPresetName (2), "PRST002");
    EXPECT_EQ (m->getPresetName (3), "Third");
    EXPECT_DOUBLE_EQ (m->getPreset (3).getValue (gain), -2.0);
}

TEST (ParamManagerXml, StateElementHoldsStoredParametersInOrder)
{
    auto m = makeManager();
    juce::XmlElement state ("WQXVelunor");
    // Attributes follow parameter order, each written as text at the parameter's precision
    // ("-1.0", "1.00"), with choice and switch values written by name.
    m->writeCurrentStateXml (state);

    const std::vector<std::pair<juce::String, juce::String>> expected {
        { "freq", "1000" }, { "gain", "-1.0" }, { "bw", "1.00" }, { "shape", "Bell" },
        { "timing", "10.0" }, { "analyserIn", "On" } };

    ASSERT_EQ (state.getNumAttributes(), (int) expected.size());

    for (int i = 0; i < state.getNumAttributes(); ++i)
    {
        EXPECT_EQ (state.getAttributeName (i), expected[(size_t) i].first);
        EXPECT_EQ (state.getAttributeValue (i), expected[(size_t) i].second);
    }

    EXPECT_EQ (state.getNumChildElements(), 0);
    // masterBypass is not among the stored attributes, and no child elements are written.
    EXPECT_FALSE (state.hasAttribute ("MasterBypass"));
}

TEST (ParamManagerXml, AppliedStateKeepsWhatItDoesNotNameOrCannotParse)
{
    auto m = makeManager();
    const auto state = juce::parseXML (R"(<WQXVelunor freq="250" gain="nan" shape="Low Shelf" unknown="1" timing="garbage"/>)");

    m->applyStateXml (*state);

    EXPECT_DOUBLE_EQ (param (*m, freq).getValue(), 250.0);
    // "nan" is refused, so gain keeps -1; "garbage" leaves timing at 10; bw is not named and stays
    // at 1.
    EXPECT_DOUBLE_EQ (param (*m, gain).getValue(), -1.0);
    // Choice values are matched by name, and "Low Shelf" is index 1.
    EXPECT_EQ (param (*m, shape).getIntValue(), 1);
    EXPECT_DOUBLE_EQ (param (*m, timing).getValue(), 10.0);
    EXPECT_DOUBLE_EQ (param (*m, bw).getValue(), 1.0);
    EXPECT_DOUBLE_EQ (param (*m, freq).getDefault(), 1000.0);   // a state carries no defaults
}

TEST (ParamManagerXml, TextValuesTravelWithPresetsAndStates)
{
    auto m = std::make_unique<ParamManager> (parameterCount);
    addParameters (*m);
    // Text values are registered before initialisePresets so that each preset carries them. Only
    // registered keys are read from XML, which is why "other" is dropped.
    m->setTextValues ({ { "note", "" }, { "label", "Drums" } });
    m->initialisePresets();

    ParamPreset p (m->getReferencePreset (17));
    m->readPresetXml (p, *juce::parseXML (R"(<preset note="hello" other="ignored"/>)"));
    // label keeps its registered "Drums" because the XML does not name it.
    EXPECT_EQ (p.textValues, (std::map<juce::String, juce::String> { { "label", "Drums" }, { "note", "hello" } }));

    m->getPreset (17) = p;
    // Selecting the slot copies its text values into the manager.
    m->selectPreset (17, true);
    EXPECT_EQ (m->getTextValue ("note"), "hello");

    juce::XmlElement state ("WQXVelunor");
    m->writeCurrentStateXml (state);
    // Written states carry the text values as attributes beside the parameters.
    EXPECT_EQ (state.getStringAttribute ("note"), "hello");
    EXPECT_EQ (state.getStringAttribute ("label"), "Drums");
}
