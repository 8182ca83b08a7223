/*
 * Tests the lifetime of processor instances. Each instance gets a name that is unique among the
 * living ones, REAPER hosting renames it and lets it control the transport, and the play head
 * wrapper follows prepare and release. Shared fonts and the settings cache exist only while some
 * instance lives. The fixture gives each test its own data folder and clears the fake REAPER state
 * first. Its helpers build processors, read their names, check the settings cache under its lock,
 * and parse the settings file from disk.
 */
#include "FakeReaper.h"
#include "ProcessorTestSupport.h"

#include "framework/lookandfeel/EmbeddedFonts.h"
#include "framework/processor/SettingsFiles.h"
#include "framework/processor/SettingsStore.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

using namespace processor_test;

namespace
{
    class InstanceTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // Clears the shared fake state so a take or track name from an earlier test cannot
            // name the instances here.
            reaper_test::fakeState = {};
        }

        static std::unique_ptr<TestProcessor> make()   { return std::make_unique<TestProcessor>(); }

        static juce::String name (const std::unique_ptr<TestProcessor>& p)   { return p->getInstanceName(); }

        static bool isSettingsCacheLoaded()
        {
            // configXml is guarded by configLock, so it is read under that lock.
            const juce::ScopedLock sl (configLock);
            return configXml != nullptr;
        }

        static std::unique_ptr<juce::XmlElement> readSettingsFile()
        {
            // Reads the product's settings file from the test's own data folder.
            return juce::parseXML (juce::File (getLocalDataPath ("WQX Velunor.conf")));
        }

        testing_support::ScopedDataFolder dataFolder;
    };
}

//==============================================================================
TEST_F (InstanceTest, NewInstancesTakeTheFirstFreeNumber)
{
    auto a = make();
    auto b = make();
    auto c = make();

    EXPECT_EQ (name (a), "WQX Velunor (1)");
    EXPECT_EQ (name (b), "WQX Velunor (2)");
    EXPECT_EQ (name (c), "WQX Velunor (3)");
    EXPECT_TRUE (a->isAutomaticNaming());
    EXPECT_EQ (instanceRegistry.size(), 3u);

    // Releasing b frees number 2, so d takes it instead of 4.
    b.reset();
    auto d = make();
    EXPECT_EQ (name (d), "WQX Velunor (2)");
}

TEST_F (InstanceTest, UserNamesAreTakenExactlyOrNumberedWhenTheyEndInADigit)
{
    auto a = make();
    auto b = make();
    auto c = make();

    // Free: taken exactly, and host names no longer apply.
    a->setInstanceName ("Drums 2", false);
    EXPECT_EQ (name (a), "Drums 2");
    EXPECT_FALSE (a->isAutomaticNaming());
    // An instance's own name counts as used, so it does not look free to itself.
    EXPECT_FALSE (a->isInstanceNameUnused ("Drums 2"));   // its own name counts
    EXPECT_TRUE (a->isInstanceNameUnused ("Drums"));

    const struct
    {
        TestProcessor* instance;
        const char* asked;
        const char* expected;
    } cases[] {
        { b.get(), "Drums 2", "Drums (1)" },
        { c.get(), "Drums 2", "Drums (2)" },
        { c.get(), "Drums (1)", "Drums (2)" },            // ends in a parenthesis: refused
        { c.get(), "Drums", "Drums" },
        { b.get(), "Drums", "Drums (1)" },                // no digit at the end: refused
    };

    for (const auto& cs : cases)
    {
        // Rows run in order on shared instances. When b asks for "Drums 2", held by a, the
        // trailing number is dropped and b gets the first free numbered form, "Drums (1)"; c then
        // gets "Drums (2)".
        cs.instance->setInstanceName (cs.asked, false);
        EXPECT_EQ (cs.instance->getInstanceName(), cs.expected) << cs.asked;
    }

    // Refused requests still leave b on a user name.
    EXPECT_FALSE (b->isAutomaticNaming());

    // A user's name survives the host's track name; an automatic one follows it and stays
    // automatic, so a renamed track renames it again.
    auto d = make();
    juce::AudioProcessor::TrackProperties track;
    track.name = "Bass";

    // The same track name goes to the user-named a and the automatic d.
    for (auto* p : { a.get(), d.get() })
        p->updateTrackProperties (track);

    EXPECT_EQ (name (a), "Drums 2");
    EXPECT_EQ (name (d), "Bass (1)");
    EXPECT_TRUE (d->isAutomaticNaming());

    track.name = "Keys";
    d->updateTrackProperties (track);
    EXPECT_EQ (name (d), "Keys (1)");
}

TEST_F (InstanceTest, ReaperNamesTheInstanceAfterItsTakeOrTrack)
{
    reaper_test::FakeReaper reaper;
    reaper_test::FakeReaperHostApplication host (reaper);
    reaper_test::FakeHostContext context (&host);

    auto a = make();
    auto b = make();
    auto plain = make();

    a->setIHostApplication (&context);
    b->setIHostApplication (&context);
    // Only instances given the REAPER context get a bridge.
    ASSERT_NE (a->getReaperBridge(), nullptr);
    ASSERT_NE (b->getReaperBridge(), nullptr);
    EXPECT_EQ (plain->getReaperBridge(), nullptr);

    reaper_test::fakeState.takeName = "Lead";
    prepare (*a);
    prepare (*a);   // the same name again keeps its number
    prepare (*b);
    // Names embed the quoted take name, and numbering runs within that base name, so a is 1 and b
    // is 2.
    EXPECT_EQ (name (a), "WQX Velunor \"Lead\" (1)");
    EXPECT_EQ (name (b), "WQX Velunor \"Lead\" (2)");
    EXPECT_TRUE (a->isAutomaticNaming());

    // Saving and restoring update it too; without a take name the track's counts.
    reaper_test::fakeState.takeName = nullptr;
    reaper_test::fakeState.trackName = "Drums";
    juce::MemoryBlock state;
    a->getStateInformation (state);
    // Saving re-reads the name itself, so the track name applies without a prepare.
    EXPECT_EQ (name (a), "WQX Velunor \"Drums\" (1)");
    b->setStateInformation (state.getData(), (int) state.getSize());
    // Restoring renames b from the track while b keeps its number, 2.
    EXPECT_EQ (name (b), "WQX Velunor \"Drums\" (2)");

    // A name the user chose stays.
    b->setInstanceName ("Snare", false);
    prepare (*b);
    EXPECT_EQ (name (b), "Snare");

    // REAPER's transport state decides whether the transport runs.
    for (int running : { 0, 1 })
    {
        reaper_test::fakeState.audioRunning = running;
        // isTransportRunning follows the fake audioRunning flag.
        EXPECT_EQ (a->isTransportRunning(), running != 0);
    }

    // Transport control through the processor's play head reaches REAPER.
    a->setPlayHead (nullptr);
    // Even with no host play head, the processor installs its own play head.
    ASSERT_NE (a->getPlayHead(), nullptr);
    EXPECT_TRUE (a->getPlayHead()->canControlTransport());
    reaper_test::fakeState.calls.clear();
    a->getPlayHead()->transportRecord (false);
    // Stopping a recording reaches REAPER as a single stop call.
    EXPECT_EQ (reaper_test::fakeState.calls, std::vector<std::string> { "CSurf_OnStop" });

    plain->setPlayHead (nullptr);
    // Without a bridge, the play head cannot control the transport and the transport never reports
    // running.
    EXPECT_FALSE (plain->getPlayHead()->canControlTransport());
    EXPECT_FALSE (plain->isTransportRunning());

    // The bridges hold REAPER's interface until their processors go.
    EXPECT_EQ (host.references, 2);
    // Destroying the two processors releases both references their bridges held.
    a.reset();
    b.reset();
    EXPECT_EQ (host.references, 0);
}

TEST_F (InstanceTest, PlayHeadForwardsHostPositionsWhilePrepared)
{
    struct HostPlayHead  : public juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setBpm (123.0);
            return info;
        }
    };

    HostPlayHead hostPlayHead;
    auto a = make();
    a->setPlayHead (&hostPlayHead);
    prepare (*a);

    auto* installed = a->getPlayHead();
    ASSERT_NE (installed, nullptr);
    // The processor installs a wrapper rather than the host's object.
    EXPECT_NE (installed, &hostPlayHead);
    ASSERT_TRUE (installed->getPosition().hasValue());
    EXPECT_EQ (*installed->getPosition()->getBpm(), 123.0);

    // The wrapper never moves, so the audio thread can keep reading through it.
    a->setPlayHead (&hostPlayHead);
    EXPECT_EQ (a->getPlayHead(), installed);

    a->releaseResources();
    // After release the wrapper gives no position, and a new prepare brings positions back.
    EXPECT_FALSE (installed->getPosition().hasValue());
    prepare (*a);
    EXPECT_TRUE (installed->getPosition().hasValue());

    a->setPlayHead (nullptr);
    // Removing the host's play head also empties the wrapper.
    EXPECT_FALSE (installed->getPosition().hasValue());
}

//==============================================================================
TEST_F (InstanceTest, FontsAndSettingsCacheLiveAsLongAsAnyInstance)
{
    // Two rounds show the fonts and the settings cache come back after the last instance has gone.
    for (int round = 0; round < 2; ++round)
    {
        auto a = make();
        auto b = make();

        ASSERT_NE (EmbeddedFonts::getInstance(), nullptr);
        EXPECT_TRUE (isSettingsCacheLoaded());
        const auto font = EmbeddedFonts::getRegularFont (12.0f);

        a.reset();
        // One remaining instance keeps both the fonts and the cache alive.
        EXPECT_NE (EmbeddedFonts::getInstanceWithoutCreating(), nullptr);
        EXPECT_TRUE (isSettingsCacheLoaded());

        b.reset();
        // Once the last instance is gone, both are freed.
        EXPECT_EQ (EmbeddedFonts::getInstanceWithoutCreating(), nullptr) << round;
        EXPECT_FALSE (isSettingsCacheLoaded()) << round;

        // A font made earlier keeps its typeface.
        EXPECT_GT (font.getStringWidthFloat ("Velunor"), 0.0f);
    }

    // A new instance reads its settings again and gets the fonts anew.
    auto c = make();
    EXPECT_TRUE (isSettingsCacheLoaded());
    EXPECT_NE (EmbeddedFonts::getInstance(), nullptr);
}

TEST_F (InstanceTest, ConstructionWritesMissingSettingsAndReadsPresentOnes)
{
    {
        // Constructed in a fresh folder and destroyed at the closing brace, so the file it writes
        // can be read alone.
        auto a = make();
        EXPECT_FALSE (a->isAlwaysHighestQuality());
    }

    auto settings = readSettingsFile();
    ASSERT_NE (settings, nullptr);
    ASSERT_NE (settings->getChildByName ("rendering"), nullptr);
    // Construction writes the missing defaults: "no" for quality and "0" for both AAX options.
    EXPECT_EQ (settings->getChildByName ("rendering")->getStringAttribute ("always_highest_quality"), "no");
    ASSERT_NE (settings->getChildByName ("on_load"), nullptr);
    EXPECT_EQ (settings->getChildByName ("on_load")->getStringAttribute ("AAX_stepped_force_old_behavior"), "0");
    EXPECT_EQ (settings->getChildByName ("on_load")->getStringAttribute ("AAX_useLegacyPluginID"), "0");
    EXPECT_TRUE (juce::File (getLocalDataPath ("global.conf")).existsAsFile());

    // Present values are read and left as they are; outside the AAX module the options stay off.
    settings->getChildByName ("rendering")->setAttribute ("always_highest_quality", "yes");
    settings->getChildByName ("on_load")->setAttribute ("AAX_useLegacyPluginID", "7");
    // The file is rewritten before the next construction so that construction reads the edited
    // values.
    ASSERT_TRUE (writeSettingsFile (*settings, juce::File (getLocalDataPath ("WQX Velunor.conf"))));

    auto b = make();
    EXPECT_TRUE (b->isAlwaysHighestQuality());
    EXPECT_FALSE (aaxUseLegacyPluginId.load());
    // Construction leaves present values in the file, even "7" for an option it does not use.
    EXPECT_EQ (readSettingsFile()->getChildByName ("on_load")->getStringAttribute ("AAX_useLegacyPluginID"), "7");

    b->setAlwaysHighestQuality (false);
    // The setter writes through to the file at once.
    EXPECT_EQ (readSettingsFile()->getChildByName ("rendering")->getStringAttribute ("always_highest_quality"), "no");
    EXPECT_FALSE (b->isAlwaysHighestQuality());
}

TEST_F (InstanceTest, VersionTextsBecomeComparableNumbers)
{
    const struct
    {
        const char* text;
        double expected;
    } cases[] {
        { "1.1.4", 1.0 + 1.0 / 1000.0 + 4.0 / 1000000.0 },
        { "1.0.5", 1.0 + 5.0 / 1000000.0 },
        { "2", 2.0 },
        { "1.10", 1.0 + 10.0 / 1000.0 },
        { "", 0.0 },
        { "x.2", 0.002 },
    };

    // Each dot-separated part is scaled down by 1000 per place, so "1.1.4" gives 1 + 0.001 +
    // 0.000004. A non-numeric part counts as 0, so "x.2" gives 0.002, and "" gives 0.
    for (const auto& c : cases)
        EXPECT_NEAR (versionToNumber (c.text), c.expected, 1e-12) << c.text;

    // The built version must rank above 1.0.5.
    EXPECT_LT (versionToNumber ("1.0.5"), versionToNumber (make()->getVersion()));
}
