#pragma once

#include "framework/editor/AsyncUserPrompts.h"
#include "framework/editor/LocalDataManager.h"
#include "framework/editor/MenuMarker.h"
#include "framework/editor/MouseToggleButton.h"
#include "framework/editor/SystemLauncher.h"
#include "framework/editor/WindowOverlay.h"
#include "framework/lookandfeel/LfTextEditor.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class ParamController;
class UpdateCheck;

//==============================================================================
// The settings page, shown in a dialog window: a column of tabs, each selecting one page of the
// user's preferences (slider dragging, mouse buttons, UI scale), the processing options, the
// local data folder, the update status, help links and an About page.
//
// The page stores no preference itself. Each control it changes is reported to the editor as an
// action message ("changeSettings_<what>"), and the editor reads the control through the
// accessors below and keeps the setting. Closing the page saves nothing. The page is built anew
// for each opening, and the editor hands it the current values right away; only the tab shown
// last is remembered, for the whole process.
//
// On opening, the page checks that the data folder can be written and warns when it cannot.
class SettingsOverlay  : public WindowOverlay,
                         public juce::Slider::Listener
{
public:
    enum Tab
    {
        slidersTab,
        graphicsTab,
        processingTab,
        aaxConfigTab,       // built and filled, but its tab never gets a place
        localDataTab,
        updatesTab,
        helpTab,
        aboutTab,
        numTabs
    };

    static const std::array<const char*, numTabs> tabNames;

    // Where the link buttons lead.
    static constexpr const char* productPageAddress = "https://www.quorvane.com/products/wqx-velunor";
    static constexpr const char* manualAddress = "https://www.quorvane.com/products/wqx-velunor/manual";
    static constexpr const char* bugReportAddress = "https://www.quorvane.com/support/report-a-bug";
    static constexpr const char* facebookAddress = "https://www.facebook.com/quorvane";
    static constexpr const char* twitterAddress = "https://twitter.com/quorvane";
    static constexpr const char* supportMailAddress = "support@quorvane.com";

    // productName names the plug-in in the page's texts and mails. settings is the processor's
    // settings store, updateCheck the editor's; both must outlive the page. Without prompts and
    // launcher the page uses the framework's dialogs and the system's handlers.
    SettingsOverlay (const juce::String& title, const juce::String& productName,
                     juce::AudioProcessor::WrapperType wrapperType,
                     ParamController& settings, UpdateCheck& updateCheck,
                     UserPrompts* prompts = nullptr, SystemLauncher* launcher = nullptr);
    ~SettingsOverlay() override;

    // Shows the current settings; sends nothing. sliderMode: 0 velocity, 1 linear (anything else
    // leaves both off); incrementMode 0: the left mouse button drags continuously.
    void setDisplayedSettings (int sliderMode, int mouseSensitivity, int incrementMode, bool checkForUpdate,
                               float uiScale, int latencySamples, double sampleRate, bool highestQuality);

    // Shows the stored state of the update check; a non-empty errorText reports a failed one.
    void showUpdateStatus (const juce::String& errorText);

    void selectTab (int index);

    //==============================================================================
    // What the editor reads while handling the page's messages.

    // The scale the user picked: 1.25 or 1.5 when that toggle is on, else 1.0. (The overlay's own
    // scale stays readable through AbstractOverlay::getScale.)
    float getScale() const;
    int getMouseSensitivity() const;
    bool getIncrementToggle() const     { return mouseToggle.getToggleState(); }
    bool isLinearMode() const           { return linearToggle.getToggleState(); }
    bool isAutoCheckOn() const          { return autoCheckToggle.getToggleState(); }
    bool isHighestQualityOn() const     { return highestQualityToggle.getToggleState(); }

    //==============================================================================
    // The page's texts.

    // "Searched for updates ..." for a check that long ago.
    static juce::String describeUpdateAge (juce::int64 elapsedMs);

    static juce::String makeProcessingText (int latencySamples, double sampleRate);
    static juce::String makeAboutText (juce::AudioProcessor::WrapperType wrapperType, const juce::String& version);

    // " VST2", " VST3", " AU", " AAX" (with the blank), or empty for other formats.
    static juce::String getFormatText (juce::AudioProcessor::WrapperType wrapperType);

    // The support button's mail link, with the subject filled in.
    juce::String makeSupportMailLink() const;

    //==============================================================================
    void setScale (float newScale) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;

protected:
    // The page's own looks, declared before the controls they draw.
    LfTextEditor textEditorLook;                // stays at scale 1; fonts are set per field
    LookAndFeelOverlayCheckbox checkboxLook;
    LookAndFeelOverlaySymbol iconLook;

    UpdateCheck& updateCheck;

    juce::Label dragModeLabel;
    juce::ToggleButton linearToggle, velocityToggle;
    juce::Label sensitivityLabel;
    juce::Slider sensitivitySlider;
    juce::Label mouseLabel;
    MouseToggleButton mouseToggle;
    juce::ToggleButton invertToggle;
    juce::Label scaleLabel;
    juce::ToggleButton scale100Toggle, scale125Toggle, scale150Toggle;
    juce::Label framerateLabel;
    juce::Slider framerateSlider;
    juce::Label supportLabel;
    juce::TextButton manualButton, tutorialButton, bugReportButton, supportButton;
    juce::Label updatesLabel;
    juce::TextEditor updateStatusText;
    juce::TextButton checkNowButton, downloadButton;
    juce::Label lookupsLabel;
    juce::ToggleButton autoCheckToggle;

    juce::Label localDataLabel;
    juce::TextEditor localDataText;
    juce::Label importLabel;
    juce::TextEditor importText;
    juce::Label exportLabel;
    juce::TextEditor exportText;
    juce::TextButton importButton, exportButton, deleteButton, revealButton;

    juce::Label aaxLabel;
    juce::TextEditor aaxIntroText, oldStepText;
    juce::ToggleButton oldStepToggle;
    juce::TextEditor legacyIdText;
    juce::ToggleButton legacyIdToggle;

    juce::Label processingLabel;
    juce::TextEditor processingText;
    juce::ToggleButton highestQualityToggle;
    juce::Label productLabel;
    juce::ShapeButton logoButton;
    juce::TextEditor aboutText;
    juce::TextButton websiteButton, twitterButton, facebookButton;

    int latencySamples = 0;
    double sampleRate = 0.0;
    const juce::String productName;
    const juce::AudioProcessor::WrapperType wrapperType;
    ParamController& paramController;

    juce::Component pageArea;                   // holds the selected page only
    std::array<juce::Component, numTabs> pages;
    std::array<juce::ToggleButton, numTabs> tabs;
    MenuMarker updateMarker;

    // The Local Data page's operations, and the prompts and launcher they and the links use.
    AsyncUserPrompts ownPrompts { *this };
    DesktopLauncher desktopLauncher;
    UserPrompts& prompts;
    SystemLauncher& launcher;
    LocalDataManager localData;

private:
    // The tab shown last by any page of the process.
    static int lastSettingsTab;

    // A size given at scale 1, at the page's scale.
    int px (int size) const noexcept        { return scaledInt (scale, static_cast<float> (size) + 0.5f); }

    std::array<juce::TextEditor*, 9> getTextFields() noexcept;

    void buildSlidersPage();
    void buildGraphicsPage();
    void buildProcessingPage();
    void buildAaxConfigPage();
    void buildLocalDataPage();
    void buildUpdatesPage();
    void buildHelpPage();
    void buildAboutPage();

    void layOutPages();
    void layOutLocalDataPage (int width);

    void checkDataFolderAccess();
    void updateMarkerVisibility();
    void storeLoadOption (const char* key, const juce::ToggleButton& toggle, const juce::String& what,
                          const juce::String& advice);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SettingsOverlay)
};
