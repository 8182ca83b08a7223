/*
 * Builds and runs the settings dialog. The constructor styles the controls, each build method
 * fills one of the eight page components, and a column of tab buttons swaps which page sits in
 * pageArea; a static remembers the last tab across openings. Values come in through
 * setDisplayedSettings and go out as action messages naming what changed, which the receiver
 * answers by reading the accessors. The two load options are written straight to the config store
 * instead. resized places the tabs and every page's controls, with sizes given at scale 1 and
 * converted by px.
 */
#include "framework/editor/SettingsOverlay.h"

#include "framework/editor/BuildDate.h"
#include "framework/editor/UpdateCheck.h"
#include "framework/lookandfeel/EmbeddedFonts.h"
#include "framework/lookandfeel/MakersMark.h"
#include "framework/processor/ParamController.h"
#include "framework/processor/QuorvaneAudioProcessor.h"
#include "resources/Resources.h"

// The order must match the Tab enum, because the constructor gives tab k the name at index k.
const std::array<const char*, SettingsOverlay::numTabs> SettingsOverlay::tabNames {
    "Sliders", "Graphics", "Processing", "AAX Config", "Local Data", "Updates", "Help", "About"
};

// Shared by every instance: each selectTab call stores its index here, so a new page opens on the
// tab the previous one showed, starting at the Sliders tab.
int SettingsOverlay::lastSettingsTab = 0;

namespace
{
    // Row steps of the pages, at scale 1.
    constexpr int d = 34;
    constexpr int e = 24;

    // The AAX module's compatibility options, read by the processor when it is made.
    const char* const loadSection = "on_load";
    // Both flags live in the on_load section as the text "1" or "0": setDisplayedSettings reads
    // them and storeLoadOption writes them.
    const char* const oldStepKey = "AAX_stepped_force_old_behavior";
    const char* const legacyIdKey = "AAX_useLegacyPluginID";

    // Used only when the resource lookup in getCredits finds no non-empty embedded text.
    const char* const builtInCredits =
        "WQX Velunor is made by Quorvane.\n\n"
        "Built with the JUCE framework. Text is set in Open Sans (Apache License 2.0); the icons come from "
        "Font Awesome by Dave Gandy (SIL Open Font License 1.1).\n\n"
        "VST is a registered trademark of Steinberg Media Technologies GmbH.";

    // The credits: the embedded text when the module has one, else the built-in one.
    juce::String getCredits()
    {
        // size stays 0 when nothing is found, and the size check also sends an empty resource to
        // the built-in text.
        int size = 0;

        // Decoding by the given length reads exactly size bytes, so the data needs no terminator.
        if (const char* data = lookupResource ("authors_txt", size); data != nullptr && size > 0)
            return juce::String::fromUTF8 (data, size);

        return builtInCredits;
    }

    // Turns one code point into a one-character string, used as the text of the icon buttons.
    juce::String glyph (juce::juce_wchar codePoint)
    {
        return juce::String::charToString (codePoint);
    }

    // Scroll bars only where a page asks for them.
    void makeReadOnly (juce::TextEditor& field)
    {
        // Every text field passes through here in the constructor before the build methods run, so
        // the settings those methods make later, such as scroll bars or indents, override these
        // defaults.
        field.setMultiLine (true);
        field.setReadOnly (true);
        field.setCaretVisible (false);
        field.setScrollbarsShown (false);
    }

    void makeBarSlider (juce::Slider& slider, double maximum, double doubleClickValue, const char* suffix)
    {
        slider.setSliderStyle (juce::Slider::LinearBarVertical);
        // A minimum of 1 with a step of 1 keeps the value whole and never 0; the sensitivity
        // slider, for example, runs from 1 to 200 % and returns to 100 on a double-click.
        slider.setRange (1.0, maximum, 1.0);
        slider.setDoubleClickReturnValue (true, doubleClickValue);
        slider.setTextValueSuffix (suffix);
        // Sets the outline colour of the slider's value box.
        slider.setColour (juce::Label::outlineColourId, juce::Colour (0xff444444u));
    }
}

//==============================================================================
SettingsOverlay::SettingsOverlay (const juce::String& overlayTitle, const juce::String& name,
                                  juce::AudioProcessor::WrapperType type,
                                  ParamController& settings, UpdateCheck& check,
                                  UserPrompts* promptsToUse, SystemLauncher* launcherToUse)
    : WindowOverlay (overlayTitle),
      updateCheck (check),
      logoButton ("logo", juce::Colours::black, juce::Colours::black, juce::Colours::black),
      productName (name),
      wrapperType (type),
      paramController (settings),
      prompts (promptsToUse != nullptr ? *promptsToUse : static_cast<UserPrompts&> (ownPrompts)),
      launcher (launcherToUse != nullptr ? *launcherToUse : static_cast<SystemLauncher&> (desktopLauncher)),
      localData (prompts, launcher)
{
    // Every heading loses its border; productLabel alone gets the large label look and the others
    // share the tab buttons' look.
    for (auto* label : { &dragModeLabel, &sensitivityLabel, &mouseLabel, &scaleLabel, &framerateLabel, &supportLabel,
                         &updatesLabel, &lookupsLabel, &localDataLabel, &importLabel, &exportLabel, &aaxLabel,
                         &processingLabel, &productLabel })
    {
        label->setBorderSize ({ 0, 0, 0, 0 });
        // The cast gives both branches of the conditional the same pointer type.
        label->setLookAndFeel (label == &productLabel ? static_cast<juce::LookAndFeel*> (&bigLabelLook) : &buttonLook);
    }

    for (auto* toggle : { &linearToggle, &velocityToggle, &scale100Toggle, &scale125Toggle, &scale150Toggle })
        toggle->setLookAndFeel (&overlayLook);

    // The element type is spelled out because the list mixes toggle and text buttons, which a
    // plain braced list could not deduce to one type.
    for (auto* button : std::initializer_list<juce::Button*> { &invertToggle, &highestQualityToggle, &autoCheckToggle,
                                                               &oldStepToggle, &legacyIdToggle, &manualButton,
                                                               &tutorialButton, &bugReportButton, &supportButton,
                                                               &checkNowButton, &downloadButton, &importButton,
                                                               &exportButton })
        button->setLookAndFeel (&checkboxLook);

    for (auto* button : { &websiteButton, &twitterButton, &facebookButton, &deleteButton, &revealButton })
        button->setLookAndFeel (&iconLook);

    // resized walks the same list to set fonts, so a new text field must be added to getTextFields
    // to get its look, read-only state and font.
    for (auto* field : getTextFields())
    {
        field->setLookAndFeel (&textEditorLook);
        makeReadOnly (*field);
    }

    // Each build method fills only its own entry of pages; none of the pages is a child yet,
    // because selectTab puts just one into pageArea.
    buildSlidersPage();
    buildGraphicsPage();
    buildProcessingPage();
    buildAaxConfigPage();
    buildLocalDataPage();
    buildUpdatesPage();
    buildHelpPage();
    buildAboutPage();

    // Index k ties tab button, name and page together, in Tab enum order.
    for (int k = 0; k < numTabs; ++k)
    {
        auto& tab = tabs[(size_t) k];
        tab.setButtonText (tabNames[(size_t) k]);
        tab.setLookAndFeel (&buttonLook);
        tab.setRepaintsOnMouseActivity (true);
        // Tab clicks reach buttonClicked, which tests the tabs before any other control.
        tab.addListener (this);
        addAndMakeVisible (tab);
    }

    tabs[slidersTab].setToggleState (true, juce::dontSendNotification);

    // Added hidden; updateMarkerVisibility shows it only when an update is known.
    addChildComponent (updateMarker);
    updateMarkerVisibility();

    addAndMakeVisible (pageArea);

    // 460 by 360 at scale 1; setScale repeats this call after a scale change.
    setSize (px (460), px (360));
    // A stored index out of range would be ignored by selectTab, leaving no page shown.
    selectTab (lastSettingsTab);

    // Runs last, so a write-access notice can appear as soon as the page is made.
    checkDataFolderAccess();
}

SettingsOverlay::~SettingsOverlay() = default;

// Nine entries, matching the array size in the return type.
std::array<juce::TextEditor*, 9> SettingsOverlay::getTextFields() noexcept
{
    return { &updateStatusText, &localDataText, &importText, &exportText, &aaxIntroText, &oldStepText,
             &legacyIdText, &processingText, &aboutText };
}

//==============================================================================
void SettingsOverlay::buildSlidersPage()
{
    dragModeLabel.setText ("Continuous Drag", juce::dontSendNotification);

    linearToggle.setButtonText ("Linear");
    linearToggle.setTooltip ("Linear: Control movement proportional to mouse movement.");
    velocityToggle.setButtonText ("Velocity");
    velocityToggle.setTooltip ("Velocity: Control movement depends on mouse speed.");

    // Sharing radio group 1 turns the other mode off when one is clicked, so at most one mode
    // shows as on.
    for (auto* toggle : { &linearToggle, &velocityToggle })
        toggle->setRadioGroupId (1);

    sensitivityLabel.setText ("Drag Sensitivity", juce::dontSendNotification);
    makeBarSlider (sensitivitySlider, 200.0, 100.0, "%");
    sensitivitySlider.setTooltip ("Linear mode mouse sensivity.");
    sensitivitySlider.setLookAndFeel (&overlayLook);
    // Drags reach sliderValueChanged, which reports them as a sensitivity change.
    sensitivitySlider.addListener (this);

    mouseLabel.setText ("Mouse Configuration", juce::dontSendNotification);
    // The picture toggle must flip itself on a click, before buttonClicked mirrors its state onto
    // invertToggle.
    mouseToggle.setClickingTogglesState (true);
    mouseToggle.setLookAndFeel (&overlayLook);
    invertToggle.setButtonText ("Invert Left/Right Buttons");
    invertToggle.setClickingTogglesState (true);

    for (auto* child : std::initializer_list<juce::Component*> { &dragModeLabel, &linearToggle, &velocityToggle,
                                                                 &sensitivityLabel, &sensitivitySlider, &mouseLabel,
                                                                 &invertToggle, &mouseToggle })
        pages[slidersTab].addAndMakeVisible (child);

    // The order of these listeners does not matter: buttonClicked tells the buttons apart by
    // address.
    for (auto* button : std::initializer_list<juce::Button*> { &linearToggle, &velocityToggle, &mouseToggle, &invertToggle })
        button->addListener (this);
}

void SettingsOverlay::buildGraphicsPage()
{
    scaleLabel.setText ("User Interface Scale", juce::dontSendNotification);
    scale100Toggle.setButtonText ("100%");
    scale125Toggle.setButtonText ("125%");
    scale150Toggle.setButtonText ("150%");

    framerateLabel.setText ("Framerate", juce::dontSendNotification);
    // Set up like a live control (1 to 100 FPS, double-click to 25), although the lines below pin
    // and disable it.
    makeBarSlider (framerateSlider, 100.0, 25.0, " FPS");
    framerateSlider.setLookAndFeel (&overlayLook);
    framerateSlider.addListener (this);

    // The editor always draws at its own rate; the slider only shows it.
    framerateSlider.setValue (100.0, juce::dontSendNotification);
    framerateSlider.setEnabled (false);

    pages[graphicsTab].addAndMakeVisible (scaleLabel);

    for (auto* toggle : { &scale100Toggle, &scale125Toggle, &scale150Toggle })
    {
        // Group 22 keeps at most one scale on; getScale reads which one.
        toggle->setRadioGroupId (22);
        toggle->addListener (this);
        pages[graphicsTab].addAndMakeVisible (toggle);
    }

    pages[graphicsTab].addAndMakeVisible (framerateLabel);
    pages[graphicsTab].addAndMakeVisible (framerateSlider);
}

void SettingsOverlay::buildProcessingPage()
{
    processingLabel.setText ("Processing", juce::dontSendNotification);
    highestQualityToggle.setButtonText ("Highest quality rendering");
    // Clicks are only reported; the receiver reads isHighestQualityOn.
    highestQualityToggle.addListener (this);

    for (auto* child : std::initializer_list<juce::Component*> { &processingLabel, &processingText, &highestQualityToggle })
        pages[processingTab].addAndMakeVisible (child);
}

void SettingsOverlay::buildAaxConfigPage()
{
    aaxLabel.setText ("AAX Configuration", juce::dontSendNotification);
    // The false passed to setText keeps the editor from sending a text-changed message, here and
    // in every later setText on a field.
    aaxIntroText.setText ("These settings are meant to troubleshoot AAX specific issues. Use only if advised to do so.", false);
    oldStepText.setText ("Enable compatibility with automations created by early AAX versions of this plugin.", false);
    oldStepToggle.setButtonText ("Force old step mode");
    // The product name is built into the sentence once, at construction.
    legacyIdText.setText ("Fix an AAX Plugin ID issue preventing Protools from identifying " + productName + " on recall.", false);
    legacyIdToggle.setButtonText ("Force legacy plugin ID compatibility");

    for (auto* toggle : { &oldStepToggle, &legacyIdToggle })
    {
        // Each click flips the toggle first; buttonClicked then stores the new state through
        // storeLoadOption.
        toggle->setClickingTogglesState (true);
        toggle->addListener (this);
    }

    for (auto* child : std::initializer_list<juce::Component*> { &aaxLabel, &aaxIntroText, &oldStepText, &oldStepToggle,
                                                                 &legacyIdText, &legacyIdToggle })
        pages[aaxConfigTab].addAndMakeVisible (child);
}

void SettingsOverlay::buildLocalDataPage()
{
    localDataLabel.setText ("Local Data Management", juce::dontSendNotification);
    // Built once at construction, with productName placed inside the sentence.
    localDataText.setText ("Your preferences and presets are stored on this computer as configuration files, which "
                           "you can browse, export and import here. This affects all Quorvane plug-ins, not only "
                           + productName + ".", false);
    importLabel.setText ("Local Data Import", juce::dontSendNotification);
    importText.setText ("Imports a zipped local data package. This operation overwrites any previously present local data.", false);
    // Its two lines fill the field: the framework's top indent of 4 would cut off the descenders.
    importText.setIndents (4, 1);
    exportLabel.setText ("Local Data Export", juce::dontSendNotification);
    exportText.setText ("Creates a zip file with all the Quorvane-specific local data.", false);
    // This field, unlike its neighbours, turns scroll bars back on after makeReadOnly.
    exportText.setScrollbarsShown (true);

    importButton.setButtonText ("Import Zip");
    exportButton.setButtonText ("Export Zip");
    // The icon buttons show a single glyph as their text, with the tooltip saying what they do.
    deleteButton.setButtonText (glyph (0xf1f8));
    deleteButton.setTooltip ("Delete the local data of all Quorvane plug-ins, preferences and user presets included.");
    revealButton.setButtonText (glyph (0xf07c));
    revealButton.setTooltip ("View the local data directory in Finder/Explorer.");

    // buttonClicked hands each of these to localData.
    for (auto* button : { &importButton, &exportButton, &deleteButton, &revealButton })
        button->addListener (this);

    for (auto* child : std::initializer_list<juce::Component*> { &localDataLabel, &localDataText, &importLabel, &importText,
                                                                 &exportLabel, &exportText, &importButton, &exportButton,
                                                                 &deleteButton, &revealButton })
        pages[localDataTab].addAndMakeVisible (child);
}

void SettingsOverlay::buildUpdatesPage()
{
    updatesLabel.setText ("Product Updates", juce::dontSendNotification);
    checkNowButton.setButtonText ("Check for updates");
    downloadButton.setButtonText ("Download latest version");
    lookupsLabel.setText ("Automatic Lookups", juce::dontSendNotification);
    autoCheckToggle.setButtonText ("Check for updates (once per day)");
    // The toggle flips on a click, and buttonClicked then reports it as a checkForUpdate change.
    autoCheckToggle.setClickingTogglesState (true);

    for (auto* button : std::initializer_list<juce::Button*> { &checkNowButton, &downloadButton, &autoCheckToggle })
        button->addListener (this);

    for (auto* child : std::initializer_list<juce::Component*> { &updatesLabel, &updateStatusText, &checkNowButton,
                                                                 &downloadButton, &lookupsLabel, &autoCheckToggle })
        pages[updatesTab].addAndMakeVisible (child);
}

void SettingsOverlay::buildHelpPage()
{
    supportLabel.setText ("Documentation and Support", juce::dontSendNotification);
    manualButton.setButtonText ("User manual");
    tutorialButton.setButtonText ("Official video tutorial");
    // Disabled, and buttonClicked has no branch for it.
    tutorialButton.setEnabled (false);
    bugReportButton.setButtonText ("Report a bug");
    supportButton.setButtonText ("Support");

    pages[helpTab].addAndMakeVisible (supportLabel);

    for (auto* button : { &manualButton, &tutorialButton, &bugReportButton, &supportButton })
    {
        button->addListener (this);
        pages[helpTab].addAndMakeVisible (button);
    }
}

void SettingsOverlay::buildAboutPage()
{
    productLabel.setText (productName, juce::dontSendNotification);
    // The arguments resize the button to fit the shape, keep its proportions and draw no drop
    // shadow.
    logoButton.setShape (getMakersMark(), true, true, false);

    aboutText.setScrollbarsShown (true);
    // A 2-pixel border on every side, fixed rather than scaled.
    aboutText.setBorder (juce::BorderSize<int> (2));

    websiteButton.setButtonText (glyph (0xf0ac));
    websiteButton.setTooltip ("Quorvane website");
    twitterButton.setButtonText (glyph (0xf099));
    twitterButton.setTooltip ("Quorvane @ Twitter");
    facebookButton.setButtonText (glyph (0xf09a));
    facebookButton.setTooltip ("Quorvane Facebook page");

    for (auto* button : { &websiteButton, &twitterButton, &facebookButton })
        button->addListener (this);

    for (auto* child : std::initializer_list<juce::Component*> { &productLabel, &logoButton, &aboutText, &websiteButton,
                                                                 &facebookButton, &twitterButton })
        pages[aboutTab].addAndMakeVisible (child);
}

//==============================================================================
void SettingsOverlay::checkDataFolderAccess()
{
    // Only a file is created and removed: the attributes of the user's files are never changed.
    const auto& folder = localData.getDataFolder();
    // A probe file inside the folder itself, so success shows that the folder can be written.
    const auto probe = folder.getChildFile (".tmp");

    // An empty File means no folder is known; the short-circuit then skips creating the probe and
    // goes straight to the notice.
    if (folder != juce::File() && probe.create().wasOk())
    {
        // The probe is removed as soon as it has proved write access.
        probe.deleteFile();
        return;
    }

    // The warning names the folder's full path so the user can check its rights.
    prompts.showNotice ({ productName,
                          "Can't get write access to config directory: " + folder.getFullPathName() + "\n"
                              + "Please verify the access rights for your computer user.",
                          "OK", false, juce::MessageBoxIconType::WarningIcon });

    // The folder is revealed only when there is one to show.
    if (folder != juce::File())
        launcher.revealToUser (folder);
}

void SettingsOverlay::updateMarkerVisibility()
{
    // Refreshes the stored version state first, so isUpdateAvailable answers from current data.
    updateCheck.updateVersionState();
    updateMarker.setVisible (updateCheck.isUpdateAvailable());
}

void SettingsOverlay::selectTab (int index)
{
    // An out-of-range index changes nothing, not even the remembered tab.
    if (index < 0 || index >= numTabs)
        return;

    // The tabs' states are set without notification, so buttonClicked is not called again.
    for (int k = 0; k < numTabs; ++k)
        tabs[(size_t) k].setToggleState (k == index, juce::dontSendNotification);

    // pageArea holds one page at a time; removing a page only detaches it, because the pages array
    // still owns it.
    pageArea.removeAllChildren();
    pageArea.addAndMakeVisible (pages[(size_t) index]);
    lastSettingsTab = index;
}

//==============================================================================
void SettingsOverlay::setDisplayedSettings (int sliderMode, int mouseSensitivity, int incrementMode, bool checkForUpdate,
                                            float uiScale, int latency, double rate, bool highestQuality)
{
    // Any other mode value leaves both toggles as they were.
    if (sliderMode == 0 || sliderMode == 1)
    {
        velocityToggle.setToggleState (sliderMode == 0, juce::dontSendNotification);
        linearToggle.setToggleState (sliderMode == 1, juce::dontSendNotification);
    }

    // The exact float comparison matches only 1.0, 1.25 and 1.5; any other scale leaves all three
    // off, and getScale then reports 1.0.
    scale100Toggle.setToggleState (uiScale == 1.0f, juce::dontSendNotification);
    scale125Toggle.setToggleState (uiScale == 1.25f, juce::dontSendNotification);
    scale150Toggle.setToggleState (uiScale == 1.5f, juce::dontSendNotification);

    // The two views of the increment mode are always set opposite, as buttonClicked also keeps
    // them.
    mouseToggle.setToggleState (incrementMode == 0, juce::dontSendNotification);
    invertToggle.setToggleState (incrementMode != 0, juce::dontSendNotification);

    // A value outside 1 to 200 is clamped to the slider's range.
    sensitivitySlider.setValue (mouseSensitivity, juce::dontSendNotification);
    autoCheckToggle.setToggleState (checkForUpdate, juce::dontSendNotification);
    highestQualityToggle.setToggleState (highestQuality, juce::dontSendNotification);

    // Both load options are shown from the config store rather than from the arguments, and only
    // the text "1" counts as on.
    for (const auto& [key, toggle] : { std::pair { oldStepKey, &oldStepToggle }, std::pair { legacyIdKey, &legacyIdToggle } })
    {
        juce::String value ("0");
        paramController.getConfigValue (loadSection, key, value);
        toggle->setToggleState (value == "1", juce::dontSendNotification);
    }

    // Kept in members, although only the processing text below uses them.
    latencySamples = latency;
    sampleRate = rate;

    // The texts are rebuilt on each call, so the version and latency shown are always those last
    // handed in.
    aboutText.setText (makeAboutText (wrapperType, updateCheck.getOwnVersion()), false);
    processingText.setText (makeProcessingText (latencySamples, sampleRate), false);
    // An empty errorText makes showUpdateStatus show the stored check result.
    showUpdateStatus ({});
    updateMarkerVisibility();
}

void SettingsOverlay::showUpdateStatus (const juce::String& errorText)
{
    juce::String status;

    // After a failed check both buttons are enabled, so the user can retry or download by hand.
    if (errorText.isNotEmpty())
    {
        status = "Can't check update, " + errorText;
        checkNowButton.setEnabled (true);
        downloadButton.setEnabled (true);
    }
    else
    {
        juce::String version, time;
        // Both values come from the update check's own section of the config store, as text.
        paramController.getConfigValue (UpdateCheck::settingsSection, UpdateCheck::versionKey, version);
        paramController.getConfigValue (UpdateCheck::settingsSection, UpdateCheck::timeKey, time);

        // With no stored version the status stays empty, which clears the field.
        if (version.isEmpty())
        {
            // Nothing known yet: the buttons stay as they are.
        }
        else if (time.isEmpty())
        {
            status = "Haven't searched for updates yet";
            checkNowButton.setEnabled (true);
            downloadButton.setEnabled (false);
        }
        else if (updateCheck.isUpdateAvailable())
        {
            status = "A product update is available!\nPlease download version " + version;
            checkNowButton.setEnabled (true);
            downloadButton.setEnabled (true);
        }
        else
        {
            // time holds milliseconds since the epoch; if it was stored two hours ago, the
            // difference is 7,200,000 ms, which reads as "2 hour(s) ago."
            status = "Product is up to date.\n"
                   + describeUpdateAge (juce::Time::currentTimeMillis() - time.getLargeIntValue());
            checkNowButton.setEnabled (true);
            downloadButton.setEnabled (false);
        }
    }

    // An empty status clears the field.
    updateStatusText.setText (status, false);
}

//==============================================================================
float SettingsOverlay::getScale() const
{
    // The 125 % toggle is tested first, so if more than one were on, 1.25 would win.
    if (scale125Toggle.getToggleState())
        return 1.25f;

    return scale150Toggle.getToggleState() ? 1.5f : 1.0f;
}

int SettingsOverlay::getMouseSensitivity() const
{
    // The slider steps by whole numbers, so the truncation loses nothing.
    return static_cast<int> (sensitivitySlider.getValue());
}

//==============================================================================
juce::String SettingsOverlay::describeUpdateAge (juce::int64 elapsedMs)
{
    // Single precision, each count truncated toward zero, as the page always showed it: 59,999 ms
    // read as 60 seconds, and a day less 1 ms as one day.
    const auto elapsed = static_cast<float> (elapsedMs);
    // The cast truncates toward zero: 90,000,000 ms gives 1.04 days and prints "1 day(s) ago."
    const auto count = [] (float value) { return juce::String (static_cast<juce::int64> (value)); };
    const juce::String prefix ("Searched for updates ");

    if (elapsed / 86400000.0f >= 1.0f)
        return prefix + count (elapsed / 86400000.0f) + " day(s) ago.";

    if (elapsed / 3600000.0f >= 1.0f)
        return prefix + count (elapsed / 3600000.0f) + " hour(s) ago.";

    if (elapsed / 60000.0f >= 1.0f)
        return prefix + count (elapsed / 60000.0f) + " minute(s) ago.";

    // Only seconds are rounded, by the added half: 400 ms gives 0.9 and falls through to "just a
    // moment ago", while 500 ms gives 1.0 and 1,500 ms gives 2.0. A negative elapsed time fails
    // every test and also ends at the last line.
    if (elapsed / 1000.0f + 0.5f >= 1.0f)
        return prefix + count (elapsed / 1000.0f + 0.5f) + " second(s) ago.";

    return prefix + "just a moment ago.";
}

juce::String SettingsOverlay::makeProcessingText (int latency, double rate)
{
    // A latency of zero or less shows 0 ms. For example, 64 samples at 48,000 Hz give 64 × 1000 /
    // 48,000 = 1.333 ms, printed with three decimals.
    const double ms = latency > 0 ? latency * (1000.0 / rate) : 0.0;

    return "Plugin Latency: " + juce::String (latency) + " samples (" + juce::String (ms, 3) + " ms)\n\n"
         + "I/O Sample-Rate: " + juce::String (rate) + " Hz";
}

juce::String SettingsOverlay::getFormatText (juce::AudioProcessor::WrapperType type)
{
    // Only the four formats listed first get a name; every other value, including ones not listed,
    // returns an empty string.
    switch (type)
    {
        case juce::AudioProcessor::wrapperType_VST:         return " VST2";
        case juce::AudioProcessor::wrapperType_VST3:        return " VST3";
        case juce::AudioProcessor::wrapperType_AudioUnit:   return " AU";
        case juce::AudioProcessor::wrapperType_AAX:         return " AAX";
        case juce::AudioProcessor::wrapperType_Undefined:
        case juce::AudioProcessor::wrapperType_AudioUnitv3:
        case juce::AudioProcessor::wrapperType_Standalone:
        case juce::AudioProcessor::wrapperType_Unity:
        case juce::AudioProcessor::wrapperType_LV2:
        default:                                            return {};
    }
}

juce::String SettingsOverlay::makeAboutText (juce::AudioProcessor::WrapperType type, const juce::String& version)
{
    // The version comes from the update check, and the credits end the text, followed by two line
    // breaks.
    return "Version: " + version + "\n"
         + "Build date: " + getBuildDate() + "\n"
         + "Format: " + getFormatText (type) + " 64bit" + "\n\n"
         + getCredits() + "\n\n";
}

juce::String SettingsOverlay::makeSupportMailLink() const
{
    // The product name is escaped as a URL parameter, so it can stand in the subject after the
    // already escaped prefix.
    return juce::String ("mailto:") + supportMailAddress + "?subject=Technical%20support%20for%20"
         + juce::URL::addEscapeChars (productName, true);
}

//==============================================================================
void SettingsOverlay::buttonClicked (juce::Button* button)
{
    // Tab buttons are matched first and return at once, so no setting branch below runs for them.
    for (int k = 0; k < numTabs; ++k)
    {
        if (button == &tabs[(size_t) k])
        {
            selectTab (k);
            return;
        }
    }

    if (button == &linearToggle || button == &velocityToggle)
    {
        // The message only names the change; the receiver reads isLinearMode.
        sendActionMessage ("changeSettings_sliderMode");
        repaint();
    }
    else if (button == &mouseToggle || button == &invertToggle)
    {
        // Two views of one setting: the picture and the check box always disagree.
        auto& other = button == &mouseToggle ? static_cast<juce::Button&> (invertToggle) : mouseToggle;
        // Set without notification, so the mirrored toggle does not call buttonClicked again and
        // the message goes out only once.
        other.setToggleState (! button->getToggleState(), juce::dontSendNotification);
        sendActionMessage ("changeSettings_sliderIncrementMode");
        repaint();
    }
    else if (button == &highestQualityToggle)
    {
        sendActionMessage ("changeSettings_useHighestQualityRendering");
    }
    else if (button == &autoCheckToggle)
    {
        sendActionMessage ("changeSettings_checkForUpdate");
        repaint();
    }
    else if (button == &scale100Toggle || button == &scale125Toggle || button == &scale150Toggle)
    {
        // The receiver reads the chosen value through getScale.
        sendActionMessage ("changeSettings_scale");
    }
    else if (button == &checkNowButton)
    {
        // The placeholder stays until showUpdateStatus or setDisplayedSettings replaces it.
        updateStatusText.setText ("Searching...", false);
        sendActionMessage ("infoOverlay_checkForUpdate");
    }
    else if (button == &downloadButton || button == &websiteButton)
    {
        // The download and website buttons open the same product page.
        launcher.openUrl (juce::URL (productPageAddress));
    }
    else if (button == &manualButton)
    {
        launcher.openUrl (juce::URL (manualAddress));
    }
    else if (button == &bugReportButton)
    {
        launcher.openUrl (juce::URL (bugReportAddress));
    }
    else if (button == &facebookButton)
    {
        launcher.openUrl (juce::URL (facebookAddress));
    }
    else if (button == &twitterButton)
    {
        launcher.openUrl (juce::URL (twitterAddress));
    }
    else if (button == &supportButton)
    {
        // Already escaped: the link is handed over exactly as written.
        launcher.openUrl (juce::URL::createWithoutParsing (makeSupportMailLink()));
    }
    else if (button == &exportButton)
    {
        // All four local data actions are handed to localData, which uses the prompts and launcher
        // chosen at construction.
        localData.exportLocalData();
    }
    else if (button == &importButton)
    {
        localData.importLocalData();
    }
    else if (button == &deleteButton)
    {
        localData.deleteLocalData();
    }
    else if (button == &revealButton)
    {
        localData.revealLocalData();
    }
    else if (button == &oldStepToggle)
    {
        // The key, the toggle and the two texts are paired here; storeLoadOption writes the value
        // and shows the notice.
        storeLoadOption (oldStepKey, oldStepToggle, "Old step mode", "Please reload the affected session.");
    }
    else if (button == &legacyIdToggle)
    {
        storeLoadOption (legacyIdKey, legacyIdToggle, "Legacy Plugin ID support",
                         "Please restart Pro Tools and reload the affected session.");
    }
}

void SettingsOverlay::storeLoadOption (const char* key, const juce::ToggleButton& toggle, const juce::String& what,
                                       const juce::String& advice)
{
    // JUCE flips a toggle before calling its listeners, so this is already the state the user just
    // chose.
    const bool on = toggle.getToggleState();
    // The same "1"/"0" text that setDisplayedSettings tests for.
    paramController.setConfigValue (loadSection, key, on ? "1" : "0");
    // The notice has no button text and no icon, and states the new state along with the advice
    // passed in.
    prompts.showNotice ({ "Flag updated", what + " is now " + (on ? "active" : "inactive") + ". " + advice, {}, true,
                          juce::MessageBoxIconType::NoIcon });
}

void SettingsOverlay::sliderValueChanged (juce::Slider* slider)
{
    // The framerate slider is also listened to, but it is disabled and set without notification,
    // so only sensitivity changes are reported.
    if (slider == &sensitivitySlider)
        sendActionMessage ("changeSettings_mouseSensitivity");
}

//==============================================================================
void SettingsOverlay::setScale (float newScale)
{
    // The base class stores the new scale first, so px below already uses it.
    WindowOverlay::setScale (newScale);

    // textEditorLook is left out on purpose: the text fields get their scaled fonts in resized.
    for (auto* look : std::initializer_list<juce::ScalableLookAndFeel*> { &checkboxLook, &bigLabelLook, &overlayLook, &iconLook })
        look->scale = newScale;

    // Resizing triggers resized, which lays every page out again at the new scale.
    setSize (px (460), px (360));
}

void SettingsOverlay::resized()
{
    WindowOverlay::resized();

    // The text box stays 50 by 18 pixels at every scale.
    sensitivitySlider.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 18);

    // The tabs in a column; the AAX Config tab gets no place, and those below it move up.
    int y = px (15);

    // At scale 1 the tabs sit at y = 15, 38 and 61, then Local Data at 84 (the skipped AAX tab
    // takes no row), Updates at 107, Help at 130 and About at 153.
    for (int k = 0; k < numTabs; ++k)
    {
        if (k == aaxConfigTab)
            continue;

        tabs[(size_t) k].setBounds (px (15), y, px (100), px (22));

        // The marker sits inside the Updates tab, 6 pixels below its top edge.
        if (k == updatesTab)
            updateMarker.setBounds (px (66), y + px (6), px (10), px (10));

        y += px (23);
    }

    // At scale 1 this is 325 by 340 inside the 460 by 360 window.
    pageArea.setBounds (px (120), px (15), getWidth() - px (135), getHeight() - px (20));

    // Every page gets the full area, including pages not shown, so each is already laid out when
    // selectTab attaches it.
    for (auto& page : pages)
        page.setBounds (pageArea.getLocalBounds());

    layOutPages();

    // Fonts are scaled here because the text editor look stays at scale 1.
    const auto font = EmbeddedFonts::getRegularFont (14.0f * scale);

    for (auto* field : getTextFields())
    {
        field->setFont (font);
        // setFont alone affects only text added later; applyFontToAllText also changes the text
        // already in the field.
        field->applyFontToAllText (font);
    }

    overlayLook.scale = scale;
    // The scroll bar thickness follows the scale, 8 pixels at scale 1.
    aboutText.setScrollBarThickness (static_cast<int> (8.0f * scale));
}

void SettingsOverlay::layOutPages()
{
    // All pages share pageArea's size, so one width and height serve every page.
    const int w = pageArea.getWidth();
    const int h = pageArea.getHeight();
    const int rowHeight = px (22);

    // Sliders
    dragModeLabel.setBounds (0, 0, w, rowHeight);
    // At scale 1 the rows step by 34: the mode toggles at 34, the sensitivity heading at 68, the
    // slider at 102, and so on down to the 56-pixel mouse picture at 204.
    velocityToggle.setBounds (0, px (d), px (110), rowHeight);
    linearToggle.setBounds (velocityToggle.getRight(), px (d), px (64), rowHeight);
    sensitivityLabel.setBounds (0, 2 * px (d), w, rowHeight);
    sensitivitySlider.setBounds (0, 3 * px (d), px (60), px (18));
    mouseLabel.setBounds (0, 4 * px (d), w, rowHeight);
    invertToggle.setBounds (0, 5 * px (d), w, rowHeight);
    mouseToggle.setBounds (0, 6 * px (d), w / 2 + px (30), px (56));

    // Graphics
    scaleLabel.setBounds (0, 0, w, rowHeight);
    scale100Toggle.setBounds (0, px (d), w, rowHeight);
    scale125Toggle.setBounds (0, px (d) + px (28), w, rowHeight);
    scale150Toggle.setBounds (0, px (d) + px (56), w, rowHeight);
    // At scale 1 the 150 % toggle sits at 90, so the framerate heading lands at 134 and its slider
    // at 168.
    framerateLabel.setBounds (0, scale150Toggle.getY() + px (d) + px (10), w, rowHeight);
    framerateSlider.setBounds (0, framerateLabel.getY() + px (d), px (60), rowHeight);

    // Processing
    processingLabel.setBounds (0, 0, w, rowHeight);
    processingText.setBounds (0, px (d), w, px (45));
    highestQualityToggle.setBounds (0, px (d) + px (55), w, rowHeight);

    // AAX Config: only its heading and introduction, and only in the AAX module.
    if (wrapperType == juce::AudioProcessor::wrapperType_AAX)
    {
        aaxLabel.setBounds (0, 0, w, rowHeight);
        aaxIntroText.setBounds (0, px (d), w, px (35));
    }

    // The Local Data page has its own method, which takes only the width.
    layOutLocalDataPage (w);

    // Updates
    updatesLabel.setBounds (0, 0, w, rowHeight);
    // At scale 1: status at 34, check button at 79, download at 103, automatic heading at 137,
    // toggle at 161.
    updateStatusText.setBounds (0, px (d), w, px (35));
    checkNowButton.setBounds (0, px (d) + px (45), w, rowHeight);
    downloadButton.setBounds (0, checkNowButton.getY() + px (e), w, rowHeight);
    lookupsLabel.setBounds (0, downloadButton.getY() + px (d), w, rowHeight);
    autoCheckToggle.setBounds (0, lookupsLabel.getY() + px (e), w, rowHeight);

    // Help
    supportLabel.setBounds (0, 0, w, rowHeight);
    manualButton.setBounds (0, px (d), w, rowHeight);
    tutorialButton.setBounds (0, px (d) + px (e), w, rowHeight);
    // At scale 1: manual at 34, tutorial at 58, bug report at 92, support at 116.
    bugReportButton.setBounds (0, 2 * px (d) + px (e), w, rowHeight);
    supportButton.setBounds (0, 2 * px (d) + 2 * px (e), w, rowHeight);

    // About
    const int aboutTop = px (e) + px (10);
    // The name starts right of the 26-pixel logo and stops where the three icon buttons begin.
    productLabel.setBounds (px (32), px (1), w - px (84), rowHeight);
    logoButton.setBounds (0, 0, px (26), px (25));
    // The extra 5 lets the text run past pageArea's bottom edge; with a height of 340 at scale 1
    // the field is 311 tall.
    aboutText.setBounds (0, aboutTop, w, h - aboutTop + px (5));
    websiteButton.setBounds (w - px (84), 0, px (26), rowHeight);
    facebookButton.setBounds (w - px (56), 0, px (26), rowHeight);
    twitterButton.setBounds (w - px (28), 0, px (26), rowHeight);
}

void SettingsOverlay::layOutLocalDataPage (int w)
{
    const int rowHeight = px (22);

    // The icons overlap the heading's row, but the heading was added to the page first, so the
    // buttons lie above it.
    deleteButton.setBounds (w - px (56), 0, px (26), rowHeight);
    revealButton.setBounds (w - px (28), 0, px (26), rowHeight);
    localDataLabel.setBounds (0, 0, w, rowHeight);
    localDataText.setBounds (0, px (d), w, px (85));
    // Export is placed above Import: at scale 1 the export heading is at 132, its button at 191,
    // the import heading at 225 and its button at 284.
    exportLabel.setBounds (0, px (d) + px (98), px (240), rowHeight);
    exportText.setBounds (0, exportLabel.getY() + px (e), w, px (30));
    exportButton.setBounds (0, exportText.getY() + px (35), w - px (100), rowHeight);
    importLabel.setBounds (0, exportButton.getY() + px (d), w, rowHeight);
    importText.setBounds (0, importLabel.getY() + px (e), w, px (30));
    importButton.setBounds (0, importText.getY() + px (35), w, rowHeight);
}
