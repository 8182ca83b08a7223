/*
 * Tests for the settings overlay: its text builders, its layout at each scale, and its controls,
 * which send action messages or open links. A fixture gives each test a fresh data folder and a
 * settings store with the shared config released. It adds an update checker aimed at a loopback
 * address and fake prompts and launcher that record what the page asks for. Tests build pages
 * through makePage, which attaches a listener that logs every message in order. Clicks go through
 * click(), which drains the message queue twice so the page's own asynchronous message is logged
 * before the test checks. Two further tests cover the desktop launcher, which opens links without
 * forking, and the marker painter.
 */
#include "framework/editor/SettingsOverlay.h"

#include "framework/editor/DesktopServices.h"
#include "framework/editor/UpdateCheck.h"
#include "framework/processor/ParamController.h"
#include "platform/Platform.h"
#include "resources/Resources.h"
#include "support/FakeDefaultHandler.h"
#include "support/FakeUserPrompts.h"
#include "support/MessageLoop.h"
#include "support/RecordingContext.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>

using Wrapper = juce::AudioProcessor::WrapperType;

namespace
{
    // Milliseconds, the unit describeUpdateAge takes; hour is 3 600 000 and day is 86 400 000.
    constexpr juce::int64 hour = 3600000;
    constexpr juce::int64 day = 24 * hour;

    // The page with its controls in view.
    class TestPage  : public SettingsOverlay
    {
    public:
        using SettingsOverlay::SettingsOverlay;

        using SettingsOverlay::aaxIntroText;
        using SettingsOverlay::aaxLabel;
        using SettingsOverlay::aboutText;
        using SettingsOverlay::autoCheckToggle;
        using SettingsOverlay::bugReportButton;
        using SettingsOverlay::checkNowButton;
        using SettingsOverlay::deleteButton;
        using SettingsOverlay::downloadButton;
        using SettingsOverlay::dragModeLabel;
        using SettingsOverlay::exportButton;
        using SettingsOverlay::exportLabel;
        using SettingsOverlay::exportText;
        using SettingsOverlay::facebookButton;
        using SettingsOverlay::framerateSlider;
        using SettingsOverlay::highestQualityToggle;
        using SettingsOverlay::importButton;
        using SettingsOverlay::importLabel;
        using SettingsOverlay::importText;
        using SettingsOverlay::invertToggle;
        using SettingsOverlay::legacyIdText;
        using SettingsOverlay::legacyIdToggle;
        using SettingsOverlay::linearToggle;
        using SettingsOverlay::localDataLabel;
        using SettingsOverlay::localDataText;
        using SettingsOverlay::logoButton;
        using SettingsOverlay::manualButton;
        using SettingsOverlay::mouseLabel;
        using SettingsOverlay::mouseToggle;
        using SettingsOverlay::oldStepText;
        using SettingsOverlay::oldStepToggle;
        using SettingsOverlay::pageArea;
        using SettingsOverlay::pages;
        using SettingsOverlay::processingText;
        using SettingsOverlay::revealButton;
        using SettingsOverlay::scale100Toggle;
        using SettingsOverlay::scale125Toggle;
        using SettingsOverlay::scale150Toggle;
        using SettingsOverlay::sensitivityLabel;
        using SettingsOverlay::sensitivitySlider;
        using SettingsOverlay::supportButton;
        using SettingsOverlay::tabs;
        using SettingsOverlay::tutorialButton;
        using SettingsOverlay::twitterButton;
        using SettingsOverlay::updateMarker;
        using SettingsOverlay::updateStatusText;
        using SettingsOverlay::velocityToggle;
        using SettingsOverlay::websiteButton;

        // True only when the page area holds exactly one child and that child is the page for the
        // given tab, so a stale page left beside the new one also fails.
        bool shows (int tab) const
        {
            return pageArea.getNumChildComponents() == 1 && pageArea.getChildComponent (0) == &pages[(size_t) tab];
        }
    };

    // Keeps every action message the page broadcasts, as plain strings in arrival order, so tests
    // can compare the whole sequence at once.
    struct MessageLog  : public juce::ActionListener
    {
        void actionListenerCallback (const juce::String& message) override  { messages.push_back (message.toStdString()); }
        std::vector<std::string> messages;
    };

    // A click as the user makes it, with everything it posts delivered: the click itself, then the
    // page's message.
    void click (juce::Button& button)
    {
        // triggerClick posts the click rather than running it, so the first delivery runs the
        // button's handler. The second delivers the message the handler broadcasts; without it the
        // log would still be empty when the test checks.
        button.triggerClick();
        testing_support::deliverPostedMessages();
        testing_support::deliverPostedMessages();
    }

    // Points the data folder at a path of the test's choosing for the object's lifetime.
    class ScopedDataFolderPath
    {
    public:
        // Remembers any value the override variable already had so the destructor can put it back;
        // the optional tells an unset variable from one set to an empty string.
        explicit ScopedDataFolderPath (const std::string& path)
        {
            if (const char* old = std::getenv (platform::dataFolderOverrideVariable))
                previous = old;

            ::setenv (platform::dataFolderOverrideVariable, path.c_str(), 1);
        }

        // Restores the earlier value, or removes the variable when there was none, so later tests
        // see the environment as it was.
        ~ScopedDataFolderPath()
        {
            if (previous)
                ::setenv (platform::dataFolderOverrideVariable, previous->c_str(), 1);
            else
                ::unsetenv (platform::dataFolderOverrideVariable);
        }

    private:
        std::optional<std::string> previous;
    };

    // A fresh data folder and settings file for each test, the recording prompts and launcher,
    // and the messages the page sends.
    class SettingsOverlayTest : public ::testing::Test
    {
    protected:
        // Releasing the shared config on both construction and destruction means each test starts
        // and ends with none of it loaded.
        SettingsOverlayTest()            { ParamController::releaseConfig(); }
        ~SettingsOverlayTest() override  { ParamController::releaseConfig(); }

        // Defaults to the VST3 wrapper. The page gets the fixture's settings and update checker,
        // plus the fake prompts and launcher by pointer, so their records belong to the fixture
        // and outlive the page.
        std::unique_ptr<TestPage> makePage (Wrapper type = juce::AudioProcessor::wrapperType_VST3)
        {
            auto page = std::make_unique<TestPage> ("SETTINGS", "WQX Velunor", type, settings, updateCheck, &prompts, &launcher);
            page->addActionListener (&log);
            return page;
        }

        // The values the editor hands over, one of them changed.
        struct Displayed
        {
            // Defaults here are what the page is shown unless a test changes one field. Examples
            // are velocity slider mode (0), sensitivity 100, mouse increment mode (0), a scale of
            // 1.0 and 512 samples at 44.1 kHz.
            int sliderMode = 0, mouseSensitivity = 100, incrementMode = 0;
            bool checkForUpdate = true;
            float scale = 1.0f;
            int latency = 512;
            double sampleRate = 44100.0;
            bool highestQuality = false;

            // Hands all eight values over in the order setDisplayedSettings takes them.
            void applyTo (SettingsOverlay& page) const
            {
                page.setDisplayedSettings (sliderMode, mouseSensitivity, incrementMode, checkForUpdate, scale, latency,
                                           sampleRate, highestQuality);
            }
        };

        // Stores the version a check last found. The time is written only when an age is given, as
        // now minus that age, so a row can have a version but no check time.
        void storeCheck (const char* version, std::optional<juce::int64> age)
        {
            settings.setConfigValue (UpdateCheck::settingsSection, UpdateCheck::versionKey, version);

            if (age)
                settings.setConfigValue (UpdateCheck::settingsSection, UpdateCheck::timeKey,
                                         juce::String (juce::Time::currentTimeMillis() - *age));
        }

        testing_support::ScopedDataFolder dataFolder;
        ParamController settings { nullptr, "WQX Velunor.conf" };
        // The URL is on the loopback address, so a check started by a test never leaves the
        // machine; "1.1.4" is the running version that stored versions are compared with.
        UpdateCheck updateCheck { settings, "WQX Velunor", "1.1.4", "http://127.0.0.1:9/" };
        testing_support::FakePrompts prompts;
        testing_support::FakeLauncher launcher;
        MessageLog log;
    };
}

//==============================================================================
TEST (SettingsOverlayTexts, AgeLineCountsInSinglePrecision)
{
    // Each row pairs an elapsed time in milliseconds with the exact line expected.
    struct Case { juce::int64 elapsedMs; const char* text; };

    // Days, hours and minutes count down: 86 399 000 ms is 23.9997 hours and shows 23, and 3 599
    // 999 ms shows 59 minutes. Seconds round: 500 ms shows 1 second but 400 ms shows none, and 59
    // 999 ms reaches 60 seconds.
    const Case cases[] = {
        { 40 * day,         "Searched for updates 40 day(s) ago." },
        { 86399999,         "Searched for updates 1 day(s) ago." },        // a day less 1 ms rounds up in float
        { 86399000,         "Searched for updates 23 hour(s) ago." },
        { hour,             "Searched for updates 1 hour(s) ago." },
        { 3599999,          "Searched for updates 59 minute(s) ago." },
        { 60000,            "Searched for updates 1 minute(s) ago." },
        { 59999,            "Searched for updates 60 second(s) ago." },    // rounded, still below a minute
        { 600,              "Searched for updates 1 second(s) ago." },
        { 500,              "Searched for updates 1 second(s) ago." },
        { 400,              "Searched for updates just a moment ago." },
        { 0,                "Searched for updates just a moment ago." },
        { -5000,            "Searched for updates just a moment ago." },   // the clock was put back
    };

    // The elapsed value is streamed on failure so the failing row can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ (SettingsOverlay::describeUpdateAge (c.elapsedMs), juce::String (c.text)) << c.elapsedMs;
}

// Latency in milliseconds is samples / rate × 1000 to three places. For example, 512 / 44100 =
// 11.6099… gives 11.610 and 100 / 44100.5 = 2.26755… gives 2.268. The rate is printed without
// trailing zeros, so 44100.5 keeps its fraction.
TEST (SettingsOverlayTexts, ProcessingTextGivesLatencyInSamplesAndMillisecondsAndTheRate)
{
    struct Case { int latency; double rate; const char* text; };

    const Case cases[] = {
        { 512, 44100.0, "Plugin Latency: 512 samples (11.610 ms)\n\nI/O Sample-Rate: 44100 Hz" },
        { 0,   44100.0, "Plugin Latency: 0 samples (0.000 ms)\n\nI/O Sample-Rate: 44100 Hz" },
        { 64,  48000.0, "Plugin Latency: 64 samples (1.333 ms)\n\nI/O Sample-Rate: 48000 Hz" },
        { 1,   88200.0, "Plugin Latency: 1 samples (0.011 ms)\n\nI/O Sample-Rate: 88200 Hz" },
        { 100, 44100.5, "Plugin Latency: 100 samples (2.268 ms)\n\nI/O Sample-Rate: 44100.5 Hz" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (SettingsOverlay::makeProcessingText (c.latency, c.rate), juce::String (c.text)) << c.latency;
}

// Only VST2, VST3, AU and AAX get a format name; every other wrapper type, AUv3 included, gets the
// bare "64bit".
TEST (SettingsOverlayTexts, AboutTextNamesTheFormatOfTheWrapperByItsType)
{
    // The framework numbers its wrapper types differently from older versions (AAX is 5, 6 is the
    // standalone application), so only the type itself decides.
    struct Case { Wrapper type; const char* formatLine; };

    const Case cases[] = {
        { juce::AudioProcessor::wrapperType_VST,          "Format:  VST2 64bit" },
        { juce::AudioProcessor::wrapperType_VST3,         "Format:  VST3 64bit" },
        { juce::AudioProcessor::wrapperType_AudioUnit,    "Format:  AU 64bit" },
        { juce::AudioProcessor::wrapperType_AAX,          "Format:  AAX 64bit" },
        { juce::AudioProcessor::wrapperType_AudioUnitv3,  "Format:  64bit" },
        { juce::AudioProcessor::wrapperType_Standalone,   "Format:  64bit" },
        { juce::AudioProcessor::wrapperType_Undefined,    "Format:  64bit" },
    };

    // The module has no credits resource; the built-in credits stand in.
    int size = -1;
    // Asserts the precondition the credits check below rests on: no credits resource is bundled
    // here, so the built-in credits are used.
    ASSERT_EQ (lookupResource ("authors_txt", size), nullptr);

    // Matches the compiler's date and time layout, whose day of month is padded with a space below
    // 10.
    const std::regex buildDate ("Build date: [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}, [0-9]{2}:[0-9]{2}:[0-9]{2}");

    for (const auto& c : cases)
    {
        const auto text = SettingsOverlay::makeAboutText (c.type, "1.1.4");
        const auto lines = juce::StringArray::fromLines (text);

        // The seven lines checked are version, build date, format, a blank line, and the credits
        // that follow.
        ASSERT_GE (lines.size(), 7) << text;
        EXPECT_EQ (lines[0], "Version: 1.1.4");
        EXPECT_TRUE (std::regex_match (lines[1].toStdString(), buildDate)) << lines[1];
        EXPECT_EQ (lines[2], c.formatLine);
        EXPECT_EQ (lines[3], "");
        EXPECT_TRUE (lines[4].contains ("Quorvane")) << "credits: " << lines[4];
        // The whole text, credits included, must close with a full stop and two line breaks.
        EXPECT_TRUE (text.endsWith (".\n\n")) << text;
    }
}

//==============================================================================
TEST_F (SettingsOverlayTest, TabsAndPagesSitWhereTheLayoutPutsThemAtEachScale)
{
    // One row per scale, holding every expected rectangle and row position at that scale.
    struct Case
    {
        float scale;
        juce::Rectangle<int> size;
        // Seven entries because the AAX Config tab never gets bounds; entry 0 is also the x of
        // every tab.
        int tabY[7];                        // the visible tabs, AAX Config skipped
        juce::Rectangle<int> tabSize, marker, pageArea;
        int localDataRows[8];               // the Local Data page, top to bottom
        int sliderRows[7];                  // the Sliders page
        juce::Rectangle<int> mouseToggle;
    };

    // Each size n at scale s is int(s · (n + 0.5)), and each step of a sum is scaled on its own.
    const Case cases[] = {
        { 1.0f,  { 460, 360 }, { 15, 38, 61, 84, 107, 130, 153 }, { 100, 22 }, { 66, 113, 10, 10 },
          { 120, 15, 325, 340 }, { 0, 34, 132, 156, 191, 225, 249, 284 }, { 0, 34, 68, 102, 136, 170, 204 },
          { 0, 204, 192, 56 } },
        { 1.25f, { 575, 450 }, { 19, 48, 77, 106, 135, 164, 193 }, { 125, 28 }, { 83, 143, 13, 13 },
          { 150, 19, 406, 425 }, { 0, 43, 166, 196, 240, 283, 313, 357 }, { 0, 43, 86, 129, 172, 215, 258 },
          { 0, 258, 241, 70 } },
        { 1.5f,  { 690, 540 }, { 23, 58, 93, 128, 163, 198, 233 }, { 150, 33 }, { 99, 172, 15, 15 },
          { 180, 23, 487, 510 }, { 0, 51, 198, 234, 287, 338, 374, 427 }, { 0, 51, 102, 153, 204, 255, 306 },
          { 0, 306, 288, 84 } },
    };

    // The tabs in the order they are stacked, so visibleTabs[i] lines up with tabY[i].
    const int visibleTabs[] = { SettingsOverlay::slidersTab, SettingsOverlay::graphicsTab, SettingsOverlay::processingTab,
                                SettingsOverlay::localDataTab, SettingsOverlay::updatesTab, SettingsOverlay::helpTab,
                                SettingsOverlay::aboutTab };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.scale);
        auto page = makePage();
        // A fresh page per scale, so nothing from a previous scale's layout carries over.
        page->setScale (c.scale);

        EXPECT_EQ (page->getLocalBounds(), c.size);
        // The AAX Config tab stays zero-sized at every scale, whatever the wrapper.
        EXPECT_TRUE (page->tabs[SettingsOverlay::aaxConfigTab].getBounds().isEmpty());

        for (size_t i = 0; i < std::size (visibleTabs); ++i)
        {
            const auto& tab = page->tabs[(size_t) visibleTabs[i]];
            // The tabs' x is the first one's y: both are 15 at scale 1.
            EXPECT_EQ (tab.getBounds(), c.tabSize.withPosition (c.tabY[0], c.tabY[i])) << tab.getButtonText();
            // Every visible tab also shows its own entry of tabNames, the array indexed by tab
            // number.
            EXPECT_EQ (tab.getButtonText(), juce::String (SettingsOverlay::tabNames[(size_t) visibleTabs[i]]));
        }

        EXPECT_EQ (page->updateMarker.getBounds(), c.marker);
        EXPECT_EQ (page->pageArea.getBounds(), c.pageArea);
        // Each page fills the page area from the area's own origin.
        EXPECT_EQ (page->pages[SettingsOverlay::aboutTab].getBounds(), c.pageArea.withPosition (0, 0));

        const juce::Component* localData[] = { &page->localDataLabel, &page->localDataText, &page->exportLabel,
                                               &page->exportText, &page->exportButton, &page->importLabel,
                                               &page->importText, &page->importButton };
        for (size_t i = 0; i < std::size (localData); ++i)
            EXPECT_EQ (localData[i]->getY(), c.localDataRows[i]) << "local data row " << i;

        const juce::Component* sliders[] = { &page->dragModeLabel, &page->velocityToggle, &page->sensitivityLabel,
                                             &page->sensitivitySlider, &page->mouseLabel, &page->invertToggle,
                                             &page->mouseToggle };
        for (size_t i = 0; i < std::size (sliders); ++i)
            EXPECT_EQ (sliders[i]->getY(), c.sliderRows[i]) << "sliders row " << i;

        EXPECT_EQ (page->mouseToggle.getBounds(), c.mouseToggle);
        // The linear toggle starts exactly where the velocity toggle ends, so the two share a row.
        EXPECT_EQ (page->linearToggle.getX(), page->velocityToggle.getRight());
    }
}

// The AAX options read their state from the "on_load" section for any wrapper. Only the AAX
// wrapper lays out the heading and introduction, and the toggles and their texts keep empty bounds
// for both wrappers.
TEST_F (SettingsOverlayTest, AaxOptionsAreShownAndStoredButTheirTabNeverGetsAPlace)
{
    // Stored before any page is built, so the old-step toggle must come up on for both wrappers.
    settings.setConfigValue ("on_load", "AAX_stepped_force_old_behavior", "1");

    for (const auto type : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_AAX })
    {
        const bool aax = type == juce::AudioProcessor::wrapperType_AAX;
        SCOPED_TRACE (aax ? "AAX" : "VST3");

        auto page = makePage (type);
        // Applying settings is done before the checks, as the editor would do before showing the
        // page.
        Displayed().applyTo (*page);

        EXPECT_TRUE (page->tabs[SettingsOverlay::aaxConfigTab].getBounds().isEmpty());
        EXPECT_TRUE (page->oldStepToggle.getToggleState());
        EXPECT_FALSE (page->legacyIdToggle.getToggleState());      // absent reads as "0"

        // Only the AAX module lays out the heading and the introduction, and nothing else.
        const int w = page->pageArea.getWidth();
        // The heading is 22 high at the top; the introduction starts 34 down, one 22-high row plus
        // its gap, and is 35 high.
        EXPECT_EQ (page->aaxLabel.getBounds(), aax ? juce::Rectangle<int> (0, 0, w, 22) : juce::Rectangle<int>());
        EXPECT_EQ (page->aaxIntroText.getBounds(), aax ? juce::Rectangle<int> (0, 34, w, 35) : juce::Rectangle<int>());

        for (const juce::Component* hidden : std::initializer_list<const juce::Component*> {
                 &page->oldStepText, &page->oldStepToggle, &page->legacyIdText, &page->legacyIdToggle })
            EXPECT_TRUE (hidden->getBounds().isEmpty());
    }

    auto page = makePage (juce::AudioProcessor::wrapperType_AAX);
    Displayed().applyTo (*page);

    struct Case { juce::Button* toggle; const char* key; const char* value; const char* message; };

    const Case cases[] = {
        { &page->oldStepToggle,  "AAX_stepped_force_old_behavior", "0",
          "Old step mode is now inactive. Please reload the affected session." },
        { &page->legacyIdToggle, "AAX_useLegacyPluginID",          "1",
          "Legacy Plugin ID support is now active. Please restart Pro Tools and reload the affected session." },
    };

    // Each toggle flips its stored flag and raises exactly one notice. The old-step flag goes from
    // the stored "1" to "0", and the legacy ID flag from absent to "1".
    for (const auto& c : cases)
    {
        // The tab cannot be reached; the page is shown as if it could.
        page->selectTab (SettingsOverlay::aaxConfigTab);
        click (*c.toggle);

        juce::String stored;
        EXPECT_TRUE (settings.getConfigValue ("on_load", c.key, stored));
        EXPECT_EQ (stored, juce::String (c.value));

        // Only one notice per click: an extra or missing prompt fails here before the fields are
        // read.
        ASSERT_EQ (prompts.notices.size(), 1u);
        EXPECT_EQ (prompts.notices[0].title, "Flag updated");
        EXPECT_EQ (prompts.notices[0].message, juce::String (c.message));
        EXPECT_EQ (prompts.notices[0].icon, juce::MessageBoxIconType::NoIcon);
        EXPECT_TRUE (prompts.notices[0].buttonText.isEmpty());
        // Cleared so the next row's count starts from zero.
        prompts.notices.clear();
    }
}

//==============================================================================
TEST_F (SettingsOverlayTest, UpdateStatusFollowsTheStoredCheck)
{
    // One row per stored state, from nothing at all to a failed check, with the status text and
    // button states each one must give.
    struct Case
    {
        const char* name;
        const char* version;                // nullptr: never stored
        std::optional<juce::int64> age;     // of the stored check; none: no time stored
        const char* error;
        const char* status;
        bool checkEnabled, downloadEnabled, marker;
    };

    // The buttons start disabled, so a row that leaves them alone shows.
    const Case cases[] = {
        { "nothing stored",   nullptr, {},             "", "", false, false, false },
        { "never answered",   "1.1.4", {},             "", "Haven't searched for updates yet", true, false, false },
        { "update available", "1.2",   hour,           "", "A product update is available!\nPlease download version 1.2",
          true, true, true },
        { "up to date",       "1.1.4", 40 * day + hour, "", "Product is up to date.\nSearched for updates 40 day(s) ago.",
          true, false, false },
        { "failed check",     "1.1.4", {},             "http error status: 404", "Can't check update, http error status: 404",
          true, true, false },
    };

    // Each row gets its own data folder and a released config, so it sees only the check it stores
    // itself.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const testing_support::ScopedDataFolder freshFolder;
        ParamController::releaseConfig();

        if (c.version != nullptr)
            storeCheck (c.version, c.age);

        auto page = makePage();
        // Disabling both buttons first shows which rows turn them on: a row expecting false passes
        // only if the page leaves the button alone.
        page->checkNowButton.setEnabled (false);
        page->downloadButton.setEnabled (false);
        Displayed().applyTo (*page);

        // A non-empty error is reported after the settings are applied, which replaces the stored
        // status with the failure text and enables download.
        if (*c.error != 0)
            page->showUpdateStatus (c.error);

        // The "update available" row stores 1.2 against the running 1.1.4, and that difference
        // lights the marker and enables download. The "up to date" row stores an age of 40 days
        // plus an hour, which reads as 40 days.
        EXPECT_EQ (page->updateStatusText.getText(), juce::String (c.status));
        EXPECT_EQ (page->checkNowButton.isEnabled(), c.checkEnabled);
        EXPECT_EQ (page->downloadButton.isEnabled(), c.downloadEnabled);
        EXPECT_EQ (page->updateMarker.isVisible(), c.marker);
    }

    ParamController::releaseConfig();
}

TEST_F (SettingsOverlayTest, DisplayedSettingsSetTheControlsWithoutSendingAnything)
{
    // A stored frame rate that the page must ignore: the slider stays at 100 and disabled.
    settings.setConfigValue ("refreshRate", "fps", "25");

    struct Case
    {
        Displayed shown;
        bool velocity, linear, scale100, scale125, scale150;
        int sensitivity;
    };

    // Slider mode 1 selects linear and 2 selects neither toggle. A scale of 1.3 matches no toggle
    // and reads back as 1.0. Sensitivities 0 and 250 fall outside the slider range and come back
    // as 1 and 200.
    Displayed linear;     linear.sliderMode = 1;   linear.scale = 1.25f;  linear.mouseSensitivity = 0;
    Displayed other;      other.sliderMode = 2;    other.scale = 1.3f;    other.mouseSensitivity = 250;
    Displayed largest;    largest.scale = 1.5f;    largest.mouseSensitivity = 73;

    // Out-of-range values are clamped by the slider; other slider modes leave both toggles as built.
    const Case cases[] = {
        { Displayed(), true,  false, true,  false, false, 100 },
        { linear,      false, true,  false, true,  false, 1 },
        { other,       false, false, false, false, false, 200 },
        { largest,     true,  false, false, false, true,  73 },
    };

    for (const auto& c : cases)
    {
        auto page = makePage();
        c.shown.applyTo (*page);
        // Drains anything the page posted while being set up, so a queued message would reach the
        // log checked at the end.
        testing_support::deliverPostedMessages();

        EXPECT_EQ (page->velocityToggle.getToggleState(), c.velocity);
        EXPECT_EQ (page->linearToggle.getToggleState(), c.linear);
        EXPECT_EQ (page->isLinearMode(), c.linear);
        EXPECT_EQ (page->scale100Toggle.getToggleState(), c.scale100);
        EXPECT_EQ (page->scale125Toggle.getToggleState(), c.scale125);
        EXPECT_EQ (page->scale150Toggle.getToggleState(), c.scale150);
        // getScale follows the toggles: 1.25 or 1.5 when one of those is on, otherwise 1.0.
        EXPECT_EQ (page->getScale(), c.scale125 ? 1.25f : c.scale150 ? 1.5f : 1.0f);
        EXPECT_EQ (page->getMouseSensitivity(), c.sensitivity);

        // The frame rate is fixed, whatever the settings hold.
        EXPECT_EQ (page->framerateSlider.getValue(), 100.0);
        // Disabled, so the user cannot move it away from 100.
        EXPECT_FALSE (page->framerateSlider.isEnabled());
        EXPECT_EQ (page->framerateSlider.getTextFromValue (page->framerateSlider.getValue()), "100 FPS");
    }

    // The AAX page gets the less common values: no update check, highest quality, and 64 samples
    // at 48 kHz.
    Displayed shown;
    shown.checkForUpdate = false;
    shown.highestQuality = true;
    shown.latency = 64;
    shown.sampleRate = 48000.0;
    auto page = makePage (juce::AudioProcessor::wrapperType_AAX);
    shown.applyTo (*page);
    testing_support::deliverPostedMessages();

    EXPECT_FALSE (page->isAutoCheckOn());
    EXPECT_TRUE (page->isHighestQualityOn());
    EXPECT_EQ (page->processingText.getText(), SettingsOverlay::makeProcessingText (64, 48000.0));
    EXPECT_EQ (page->aboutText.getText(), SettingsOverlay::makeAboutText (juce::AudioProcessor::wrapperType_AAX, "1.1.4"));
    // Setting what is displayed must not broadcast any change; only user actions do.
    EXPECT_TRUE (log.messages.empty());
}

// The mouse picture and the invert check box always show opposite states, and a click on either
// one flips both.
TEST_F (SettingsOverlayTest, MousePictureAndInvertCheckBoxAlwaysDisagree)
{
    auto page = makePage();
    auto& mouse = page->mouseToggle;
    auto& invert = page->invertToggle;

    // Increment mode 0 turns the mouse picture on; modes 1 and 2 both turn it off and invert on.
    for (const auto& [incrementMode, mouseOn] : { std::pair { 0, true }, std::pair { 1, false }, std::pair { 2, false } })
    {
        Displayed shown;
        shown.incrementMode = incrementMode;
        shown.applyTo (*page);
        EXPECT_EQ (mouse.getToggleState(), mouseOn) << incrementMode;
        EXPECT_EQ (invert.getToggleState(), ! mouseOn) << incrementMode;
        EXPECT_EQ (page->getIncrementToggle(), mouseOn);
    }

    // The words on the picture: left "Continuous" while on; font h / 4; white at h / 3 − 1, then
    // black at h / 3.
    const auto wordsOnPicture = [&mouse]
    {
        // The recording is made at the toggle's own size, so the expected positions below are in
        // its coordinates.
        const int w = mouse.getWidth();
        const int h = mouse.getHeight();
        // Paints with the button neither highlighted nor pressed, so only the toggle state changes
        // the words.
        const auto recording = testing_support::recordDrawing (w, h, [&] (juce::Graphics& g) { mouse.paintButton (g, false, false); });

        juce::String left, right;
        float leftEnd = 0.0f;

        // Each word is drawn twice: in black at h / 3, and in white one pixel higher. Only the
        // white glyphs are joined into text, so each word is counted once.
        for (const auto& glyph : recording->glyphs)
        {
            EXPECT_FLOAT_EQ (glyph.font.getHeight(), static_cast<float> (h / 4));
            const bool white = glyph.colour == juce::Colours::white;
            EXPECT_TRUE (white || glyph.colour == juce::Colours::black);
            EXPECT_FLOAT_EQ (glyph.origin.y, static_cast<float> (h / 3 - (white ? 1 : 0)));

            if (white)
            {
                // White glyphs left of the middle belong to the left word; the end of the last one
                // is kept to check where that word stops.
                if (glyph.origin.x < static_cast<float> (w) / 2)
                {
                    left += juce::String::charToString (glyph.character);
                    leftEnd = glyph.origin.x + glyph.font.getStringWidthFloat (juce::String::charToString (glyph.character));
                }
                else
                {
                    // The right word must start at int(0.7 × w). For a 192-wide toggle that is
                    // int(134.4) = 134.
                    if (right.isEmpty())
                    {
                        EXPECT_FLOAT_EQ (glyph.origin.x, static_cast<float> (static_cast<int> (0.7f * static_cast<float> (w))));
                    }

                    right += juce::String::charToString (glyph.character);
                }
            }
        }

        // The left word ends at 0.3 × w, within half a pixel, mirroring the right word's start.
        EXPECT_NEAR (leftEnd, static_cast<int> (0.3f * static_cast<float> (w)), 0.5f);

        // The picture, filled in near-black, fills the height in the middle three fifths.
        if (recording->fills.empty())
            return std::string ("no picture");

        // The last fill is taken as the picture. Its height and centre are allowed 1 pixel of
        // rounding.
        const auto& picture = recording->fills.back();
        EXPECT_EQ (picture.getColour(), juce::Colour (0xff202020u));
        EXPECT_NEAR (picture.getBounds().getHeight(), static_cast<float> (h), 1.0f);
        EXPECT_NEAR (picture.getBounds().getCentreX(), static_cast<float> (w) / 2, 1.0f);

        return (left + "|" + right).toStdString();
    };

    // Default settings turn the picture on, and the assertion stops the test if they did not.
    Displayed().applyTo (*page);
    ASSERT_TRUE (mouse.getToggleState());
    EXPECT_EQ (wordsOnPicture(), "Continuous|Stepped");

    // Clicking the picture turns it off, and the invert box and the word order follow.
    click (mouse);
    EXPECT_FALSE (mouse.getToggleState());
    EXPECT_TRUE (invert.getToggleState());
    EXPECT_EQ (wordsOnPicture(), "Stepped|Continuous");

    click (invert);
    EXPECT_FALSE (invert.getToggleState());
    EXPECT_TRUE (mouse.getToggleState());
    EXPECT_EQ (wordsOnPicture(), "Continuous|Stepped");

    // Each of the two clicks sends one increment-mode message, whichever control was clicked.
    EXPECT_EQ (log.messages, (std::vector<std::string> { "changeSettings_sliderIncrementMode",
                                                         "changeSettings_sliderIncrementMode" }));
}

// For each control, the messages its click logs and the links the launcher is asked to open; then,
// on one page, the state the editor reads back.
TEST_F (SettingsOverlayTest, EachControlSendsItsMessageOrOpensItsLink)
{
    struct Case
    {
        const char* name;
        // Picks the control from the page built inside the loop, since each row gets a fresh page.
        std::function<juce::Button& (TestPage&)> control;
        const char* message;                // every message the click sends (a radio click also
                                            // reports the toggle it turns off); "" for none
        const char* link;                   // "" for none
    };

    // Controls that send messages open no link, and links send no message. The help tab, the
    // tutorial button and the logo do neither.
    const Case cases[] = {
        { "linear",          [] (TestPage& p) -> juce::Button& { return p.linearToggle; },         "changeSettings_sliderMode", "" },
        { "velocity",        [] (TestPage& p) -> juce::Button& { return p.velocityToggle; },       "changeSettings_sliderMode", "" },
        { "highest quality", [] (TestPage& p) -> juce::Button& { return p.highestQualityToggle; }, "changeSettings_useHighestQualityRendering", "" },
        { "daily check",     [] (TestPage& p) -> juce::Button& { return p.autoCheckToggle; },      "changeSettings_checkForUpdate", "" },
        { "125 %",           [] (TestPage& p) -> juce::Button& { return p.scale125Toggle; },       "changeSettings_scale", "" },
        { "150 %",           [] (TestPage& p) -> juce::Button& { return p.scale150Toggle; },       "changeSettings_scale", "" },
        { "check now",       [] (TestPage& p) -> juce::Button& { return p.checkNowButton; },       "infoOverlay_checkForUpdate", "" },
        { "help tab",        [] (TestPage& p) -> juce::Button& { return p.tabs[SettingsOverlay::helpTab]; }, "", "" },
        { "tutorial",        [] (TestPage& p) -> juce::Button& { return p.tutorialButton; },       "", "" },
        { "logo",            [] (TestPage& p) -> juce::Button& { return p.logoButton; },           "", "" },
        { "download",        [] (TestPage& p) -> juce::Button& { return p.downloadButton; },       "", SettingsOverlay::productPageAddress },
        { "website",         [] (TestPage& p) -> juce::Button& { return p.websiteButton; },        "", SettingsOverlay::productPageAddress },
        { "manual",          [] (TestPage& p) -> juce::Button& { return p.manualButton; },         "", SettingsOverlay::manualAddress },
        { "bug report",      [] (TestPage& p) -> juce::Button& { return p.bugReportButton; },      "", SettingsOverlay::bugReportAddress },
        { "facebook",        [] (TestPage& p) -> juce::Button& { return p.facebookButton; },       "", SettingsOverlay::facebookAddress },
        { "twitter",         [] (TestPage& p) -> juce::Button& { return p.twitterButton; },        "", SettingsOverlay::twitterAddress },
        { "support",         [] (TestPage& p) -> juce::Button& { return p.supportButton; },        "",
          "mailto:support@quorvane.com?subject=Technical%20support%20for%20WQX%20Velunor" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto page = makePage();
        Displayed().applyTo (*page);
        // Clears anything logged or launched while the page was built, so only the click's effects
        // remain.
        log.messages.clear();
        launcher.urls.clear();

        click (c.control (*page));

        // A row with a message must log at least one, and one without must log none. The loop then
        // requires every logged message to be the same one, which covers the radio partner's
        // report.
        ASSERT_EQ (log.messages.empty(), *c.message == 0);
        for (const auto& message : log.messages)
            EXPECT_EQ (message, c.message);

        // A link is opened exactly once, and no other URL may be opened.
        EXPECT_EQ (launcher.urls, *c.link == 0 ? std::vector<std::string>() : std::vector<std::string> { c.link });
    }

    // Separate page for reading state back after real clicks.
    auto page = makePage();
    Displayed().applyTo (*page);

    // What the editor then reads.
    click (page->linearToggle);
    EXPECT_TRUE (page->isLinearMode());
    click (page->scale150Toggle);
    EXPECT_EQ (page->getScale(), 1.5f);
    click (page->highestQualityToggle);
    EXPECT_TRUE (page->isHighestQualityOn());
    click (page->checkNowButton);
    // Checking now replaces the status with the in-progress text at once.
    EXPECT_EQ (page->updateStatusText.getText(), "Searching...");

    log.messages.clear();
    // Slider changes are sent synchronously, and the queue is then drained. Only the sensitivity
    // slider sends a message; moving the fixed frame-rate slider sends none.
    page->sensitivitySlider.setValue (150.0, juce::sendNotificationSync);
    page->framerateSlider.setValue (50.0, juce::sendNotificationSync);
    testing_support::deliverPostedMessages();
    EXPECT_EQ (log.messages, std::vector<std::string> { "changeSettings_mouseSensitivity" });
    EXPECT_EQ (page->getMouseSensitivity(), 150);
}

// Each local data button starts its operation with one first prompt. These are a notice, a file
// chooser or a confirmation, written in the log as kind then text. The reveal button instead opens
// the data folder with no prompt.
TEST_F (SettingsOverlayTest, LocalDataButtonsStartTheirOperations)
{
    struct Case
    {
        std::function<juce::Button& (TestPage&)> control;
        const char* prompt;                 // the first thing the operation asks or says; "" for none
        bool revealsFolder;
    };

    // Export finds nothing in the fixture's fresh data folder, so its first prompt is the "can't
    // find" notice and not a save dialog.
    const Case cases[] = {
        { [] (TestPage& p) -> juce::Button& { return p.exportButton; }, "notice Can't find local data", false },
        { [] (TestPage& p) -> juce::Button& { return p.importButton; }, "choose Select local data package to be imported", false },
        { [] (TestPage& p) -> juce::Button& { return p.deleteButton; }, "confirm Deletion of local data", false },
        { [] (TestPage& p) -> juce::Button& { return p.revealButton; }, "", true },
    };

    for (const auto& c : cases)
    {
        auto page = makePage();
        // Cleared per row because the prompts and launcher belong to the fixture and outlive each
        // page.
        prompts.log.clear();
        launcher.opened.clear();

        click (c.control (*page));

        // Exactly the one prompt expected, or none at all for reveal.
        EXPECT_EQ (prompts.log, *c.prompt == 0 ? std::vector<std::string>() : std::vector<std::string> { c.prompt });
        EXPECT_EQ (launcher.opened.size(), c.revealsFolder ? 1u : 0u);

        if (c.revealsFolder)
        {
            EXPECT_EQ (launcher.opened[0].getFullPathName(), juce::String (dataFolder.path()));
        }
    }
}

//==============================================================================
TEST_F (SettingsOverlayTest, OpeningChecksTheDataFolderCanBeWrittenAndWarnsWhenNot)
{
    // Parent folder for the paths that do not exist yet and for the file that blocks a folder.
    testing_support::TempFolder root;

    // A writable folder, and one that does not exist yet (the check creates it): nothing to say,
    // and nothing left behind.
    for (const auto& folder : { dataFolder.path(), root.child ("Quorvane") })
    {
        // Points the data folder at this path only for this iteration; the variable is restored
        // when the guard goes.
        const ScopedDataFolderPath path (folder);
        // The check runs when the page is built, so the page is discarded at once.
        makePage();

        EXPECT_TRUE (prompts.notices.empty()) << folder;
        EXPECT_TRUE (launcher.revealed.empty());
        EXPECT_TRUE (juce::File (folder).isDirectory());
        // The probe file the check writes must be removed again.
        EXPECT_FALSE (juce::File (folder).getChildFile (".tmp").exists());
    }

    // A file where the folder should be: nothing can be created in it.
    const auto blocked = root.child ("Blocked");
    // A regular file with the folder's name, so no folder can be made there.
    std::ofstream (blocked) << "user's file";
    const ScopedDataFolderPath path (blocked);
    // One page built against the blocked path; the check runs during construction.
    makePage();

    ASSERT_EQ (prompts.notices.size(), 1u);
    const auto& notice = prompts.notices[0];
    EXPECT_EQ (notice.title, "WQX Velunor");
    EXPECT_EQ (notice.message, "Can't get write access to config directory: " + juce::String (blocked)
                                   + "\nPlease verify the access rights for your computer user.");
    EXPECT_EQ (notice.buttonText, "OK");
    EXPECT_EQ (notice.icon, juce::MessageBoxIconType::WarningIcon);
    // The warning is not tied to the page, so it can outlive the page that raised it.
    EXPECT_FALSE (notice.associatedWithPage);

    // The blocked path is shown to the user once, next to the warning.
    ASSERT_EQ (launcher.revealed.size(), 1u);
    EXPECT_EQ (launcher.revealed[0].getFullPathName(), juce::String (blocked));
    // The check must not overwrite or delete what was already at the path.
    EXPECT_EQ (juce::File (blocked).loadFileAsString(), "user's file");
}

// The tab last shown is remembered across pages: a new page opens on it, and selecting a tab in
// code moves the remembered tab as well.
TEST_F (SettingsOverlayTest, TheLastTabShownIsShownByTheNextPage)
{
    {
        // Scoped so this page is destroyed before the next is built, proving the choice outlives
        // the page that made it.
        auto first = makePage();
        click (first->tabs[SettingsOverlay::helpTab]);
        EXPECT_TRUE (first->shows (SettingsOverlay::helpTab));

        // Clicking the tab shown keeps it on.
        click (first->tabs[SettingsOverlay::helpTab]);
        // Tabs act as radio buttons: a second click on the tab already on leaves it on.
        EXPECT_TRUE (first->tabs[SettingsOverlay::helpTab].getToggleState());
        EXPECT_TRUE (first->shows (SettingsOverlay::helpTab));
    }

    auto second = makePage();
    EXPECT_TRUE (second->shows (SettingsOverlay::helpTab));

    // Only the remembered tab's button is on; every other tab, AAX Config included, is off.
    for (int k = 0; k < SettingsOverlay::numTabs; ++k)
        EXPECT_EQ (second->tabs[(size_t) k].getToggleState(), k == SettingsOverlay::helpTab) << k;

    second->selectTab (SettingsOverlay::slidersTab);
    // selectTab in code updates the remembered tab just as a click does.
    EXPECT_TRUE (makePage()->shows (SettingsOverlay::slidersTab));
}

// The page's links and the data folder open with the desktop's handler through the platform
// layer: the host is not forked and no child is left to become a zombie.
TEST (DesktopLauncherTest, LinksAndFoldersOpenWithoutAForkOrAChildLeftBehind)
{
    // The fake handler records every target passed to the desktop's default opener and counts
    // forks, so the test can see what was opened and how.
    testing_support::FakeDefaultHandler handler;
    testing_support::TempFolder folder;
    const juce::File dataFolder (folder.path());
    const auto settingsFile = dataFolder.getChildFile ("WQX Velunor.conf");
    // The settings file must exist for the reveal call to have something to show.
    ASSERT_TRUE (settingsFile.replaceWithText ("x"));
    // Fork count before any open, so only forks made by these calls would change it.
    const int forksBefore = testing_support::FakeDefaultHandler::forks();

    DesktopLauncher launcher;
    launcher.openUrl (juce::URL (SettingsOverlay::manualAddress));
    launcher.openFolder (dataFolder);
    // Revealing a file opens its folder, so the folder path is expected twice among the targets.
    launcher.revealToUser (settingsFile);       // shown in its folder
    EXPECT_TRUE (DesktopServices::get().openLink (juce::URL ("mailto:support@quorvane.com?subject=Help")));
    // Checked straight after the calls: no child process may be left behind by any of the four
    // opens.
    EXPECT_TRUE (testing_support::FakeDefaultHandler::hasNoChildProcess());

    // Blocks until four targets have arrived. They are sorted before comparing because only the
    // set opened is checked, not the order.
    auto opened = handler.waitForTargets (4);
    std::vector<std::string> expected { SettingsOverlay::manualAddress, folder.path(), folder.path(),
                                        "mailto:support@quorvane.com?subject=Help" };
    std::sort (opened.begin(), opened.end());
    std::sort (expected.begin(), expected.end());
    EXPECT_EQ (opened, expected);
    // The fork count is unchanged, so none of the four opens forked the process.
    EXPECT_EQ (testing_support::FakeDefaultHandler::forks(), forksBefore);
}

// The marker paints a filled disc over its whole bounds and one white glyph as tall as the marker.
TEST (MenuMarkerTest, PaintsABlueDiscWithAWhiteExclamationMarkAsHighAsItself)
{
    // 10, 13 and 15 are the marker's sizes at scales 1, 1.25 and 1.5 in the layout test.
    for (const int size : { 10, 13, 15 })
    {
        MenuMarker marker;
        marker.setSize (size, size);
        const auto recording = testing_support::recordDrawing (size, size, [&] (juce::Graphics& g) { marker.paint (g); });

        // The disc must be the first fill and cover the marker's whole square.
        ASSERT_FALSE (recording->fills.empty());
        EXPECT_EQ (recording->fills[0].getColour(), juce::Colour (0xff0084f2u));
        EXPECT_EQ (recording->fills[0].getBounds(), juce::Rectangle<float> (0.0f, 0.0f, (float) size, (float) size));

        // Exactly one glyph, so the mark is drawn once, with no shadow copy.
        ASSERT_EQ (recording->glyphs.size(), 1u);
        EXPECT_EQ (recording->glyphs[0].character, 0xf12a);
        EXPECT_EQ (recording->glyphs[0].colour, juce::Colours::white);
        EXPECT_FLOAT_EQ (recording->glyphs[0].font.getHeight(), (float) size);
    }
}
