#pragma once

#include "framework/editor/InfoBanner.h"
#include "framework/editor/PresetComboBox.h"
#include "framework/editor/UpdateCheck.h"
#include "framework/editor/WQXDialog.h"
#include "framework/lookandfeel/BetterSlider.h"
#include "framework/lookandfeel/LookAndFeelContextMenu.h"
#include "framework/lookandfeel/LookAndFeelToolbar.h"
#include "framework/processor/QuorvaneAudioProcessor.h"

#include <atomic>
#include <memory>
#include <vector>

class DynamicHelpOverlay;

//==============================================================================
// The editor base of the maker's plug-ins: the toolbar strip along the top (undo and redo, the
// preset box with previous and next, the A/B switch with its copy button, context help and the
// settings page), the UI scale of 100, 125 or 150 per cent applied to every look and to the
// editor's size, a black curtain over the first frames, the hosting of one overlay inside the
// editor, one dialog window and one info banner, the update check, and a frame thread that drives
// the per-frame tick. A product editor derives from it, sets baseWidth and baseHeight, appends its
// parameter sliders to sliders and ends its constructor with setScale (scale).
//
// Frames: the frame thread sleeps one period, posts a message and waits until it has been
// handled, so at most one frame of an editor is ever queued; the message ticks the editor only
// while it is in liveEditors (ProcessWideState.h). Everything else runs on the message thread.
class QuorvaneEditor  : public juce::AudioProcessorEditor,
                        public juce::Slider::Listener,
                        public juce::Button::Listener,
                        public juce::TextEditor::Listener,
                        public juce::ComboBox::Listener,
                        public juce::ChangeListener,
                        public juce::KeyListener,
                        public juce::ActionListener,
                        public WQXDialog::Listener
{
public:
    explicit QuorvaneEditor (QuorvaneAudioProcessor& processor);
    ~QuorvaneEditor() override;

    //==============================================================================
    // One frame: the curtain, the update check, the scale, the engine's pending changes, the
    // global settings, the slider settings, the toolbar, the preset box, the banners, the help
    // targets, the slider bindings and the data requests. A derived tick calls this first; the
    // editor may have been deleted when a call into the host or the processor returns, so a
    // derived tick that goes on checks a SafePointer to itself.
    virtual void frameTick();

    // Adds the editor's items to the menu (which the caller may have filled) and shows it.
    virtual void showContextMenu (const juce::MouseEvent& event, const juce::PopupMenu& menu);

    // 1.25 and 1.5 are kept, anything else becomes 1.0: applies the scale, sizes the editor to
    // the base size at that scale plus the toolbar, stores it and hands it to the overlays.
    virtual void setScale (float newScale);

    // Hands the scale to the looks and to every slider whose scale differs.
    virtual void applyScale();

    void reapplyScale();

    // Hands the scale to the help overlay, the banner and the dialog window with its page.
    void scaleOverlays();

    virtual void copyStateToClipboard();
    virtual void pasteState (const juce::String& text);
    virtual void pasteStateFromClipboard();

    // Once per frame, after the toolbar and the preset box are current.
    virtual void updateControlStates();

    // mode 0 velocity, 1 linear; sensitivity 1..200; incrementMode 1 swaps stepped and
    // continuous dragging. Applies to every slider in sliders.
    virtual void applySliderSettings (int sliderMode, int mouseSensitivity, int incrementMode);

    // A menu item of the context menu or the preset box's menu (EditorMenuItems; 0 when the
    // menu was dismissed).
    virtual void menuItemChosen (int itemId);

    // Called every frame while help is shown: registers the areas help explains.
    virtual void registerHelpTargets (DynamicHelpOverlay& helpOverlay);

    // 5 to 100 frames per second (a negative value counts as too many); restarts the frame
    // thread with the period 1000 / rate ms.
    virtual void setRefreshRate (int framesPerSecond);

    //==============================================================================
    // Marks a data slot for the next requests the tick sends; returns the slot's previous
    // request flag.
    int requestProcessorUpdate (int slot);

    // Shows the overlay over the whole editor (closing the one shown); the editor owns it.
    void showOverlay (std::unique_ptr<AbstractOverlay> overlay);
    void closeOverlay();

    // Shows the overlay in the dialog window, which replaces any open one.
    void showOverlayInWindow (std::unique_ptr<WindowOverlay> overlay);

    // A banner over the toolbar strip, replacing the one shown; autoCloseMs 0 keeps it until the
    // user closes it.
    void showInfoBanner (juce::Colour colour, const juce::String& text, const juce::String& actionMessage,
                         int autoCloseMs);
    void closeInfoBanner();

    //==============================================================================
    // What the user does: menus, toolbar, keys, sliders, the overlays' messages and the state
    // copy (QuorvaneEditorActions.cpp).

    // The context menu as shown: a copy of menu with the scale items (while showScaleMenu), the
    // instance's name and the state items added. A derived editor adds its own items first.
    virtual juce::PopupMenu buildContextMenu (const juce::PopupMenu& menu);

    // The current state as one line of XML, as copied and shared.
    juce::String getStateText() const;

    // Shows the settings page with the current settings in the dialog window.
    void openSettingsPage();

    void mouseDown (const juce::MouseEvent& event) override;
    void sliderDragStarted (juce::Slider* slider) override;
    void sliderDragEnded (juce::Slider* slider) override;
    int getControlParameterIndex (juce::Component& component) override;

    static constexpr juce::uint32 noticeBannerColour = 0xfff4a460;
    static constexpr int noticeBannerMs = 4000;

    float getScale() const noexcept                         { return scale; }
    int getToolbarHeight() const noexcept                   { return toolbarHeight; }
    int getFramesPerSecond() const noexcept                 { return framesPerSecond; }
    int getFrameCount() const noexcept                      { return frameCounter; }
    AbstractOverlay* getOverlay() const noexcept            { return helpOverlay.get(); }
    InfoBanner* getInfoBanner() const noexcept              { return infoBanner.get(); }
    WQXDialog* getDialogWindow() const noexcept             { return dialogWindow.get(); }
    const UpdateCheck& getUpdateCheck() const noexcept      { return *updateCheck; }

    // The latency banner's colour: greenyellow at half saturation.
    static constexpr juce::uint32 latencyBannerColour = 0xffcdff80;
    static constexpr juce::uint32 updateBannerColour = 0xff9acd32;
    static constexpr const char* updateBannerAction = "updateNotificationBanner_download";

    //==============================================================================
    void paint (juce::Graphics& g) override;
    void resized() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void actionListenerCallback (const juce::String& message) override;
    void dialogClosed (WQXDialog* dialog) override;

protected:
    // A plain black cover over the whole editor, on top of everything.
    class Curtain  : public juce::Component
    {
    public:
        Curtain();
        void paint (juce::Graphics& g) override;
    };

    // Sleeps one period, posts a frame and waits for it, until asked to stop.
    class TimerThread  : public juce::Thread
    {
    public:
        TimerThread();
        void run() override;

        QuorvaneEditor* editor = nullptr;
        int periodMs = 0;
    };

    class TimerThreadMessage;

    // n(k): a size defined at scale 1 at the current scale.
    int scaled (int size) const noexcept;

    // Looks first, so that every child goes before the looks that draw it.
    LookAndFeelToolbar toolbarLook;
    LookAndFeelToolbarAB stateALook;
    LookAndFeelToolbarBA stateBLook;
    LookAndFeelToolbarSymbol toolbarSymbolLook;
    LookAndFeelOverlay overlayLook;             // the default look while this editor is open
    LookAndFeelContextMenu contextMenuLook;

    QuorvaneAudioProcessor& quorvaneProcessor;
    ParamController* paramController;
    const QuorvaneAudioProcessor::EditorPresence presence;
    TimerThread timerThread;

    // The update check's request and the latest known version.
    std::unique_ptr<UpdateCheck> updateCheck;

    // Makes the check the editor's own and sends its outcomes to the settings page while that
    // page is the one in the dialog window.
    void setUpdateCheck (std::unique_ptr<UpdateCheck> check);

    int baseWidth = 400;                        // the content area below the toolbar at scale 1
    int baseHeight = 300;
    int toolbarHeight = 28;
    float scale = 1.0f;

    std::vector<BetterSlider*> sliders;         // every parameter slider of the derived editor
    bool sliderSettingsChanged = true;
    bool showScaleMenu = true;

    juce::TooltipWindow tooltipWindow;
    Curtain curtain;

    juce::ToggleButton undoButton, redoButton, copyAToBButton, copyBToAButton, helpButton, settingsButton,
                       stateAButton, stateBButton, previousPresetButton, nextPresetButton;
    PresetComboBox presetBox;

    std::unique_ptr<AbstractOverlay> helpOverlay;
    std::unique_ptr<WQXDialog> dialogWindow;
    WindowOverlay* windowOverlay = nullptr;     // owned by dialogWindow
    std::unique_ptr<InfoBanner> infoBanner;
    bool bannerFromPaste = false;               // infoBanner tells the outcome of a paste

    int frameCounter = 0;                       // up to 50
    int bannerCounter = 0;                      // 0..199
    int framesPerSecond = 25;
    std::atomic<int> busyFrames { 0 };          // frame ticks of this editor running

    // Waits until no frame is asked for any more; a subclass calls it before its members go.
    void stopFrameThread();

private:
    // The slider increment setting (section, key) of the product settings file.
    static constexpr const char* incrementSection = "sliderIncrement";
    static constexpr const char* incrementKey = "mode";

    // The stored text of a setting, empty when it is not set.
    static juce::String readSetting (ParamController& settings, const char* section, const char* key);

    // Tells the host what a change of many parameters at once did, then updates the processor;
    // false when the host closed the editor meanwhile.
    bool afterBatchChange();

    // The parameter each slider's open drag gesture was begun for: a slider re-bound during its
    // drag ends the gesture it began, and an editor closed during a drag ends it too.
    std::vector<std::pair<const juce::Slider*, int>> openSliderGestures;
    void endSliderGesture (int parameterIndex);

    // A paste's outcome in the notice banner; the next paste replaces it with its own.
    void showPasteOutcome (const juce::String& text);

    void readScaleSetting();
    void addToolbarButtons();
    void fillPresetBox();
    void handDefaultLookToAnotherEditor();
    static void makeDefaultLook (juce::LookAndFeel* look);

    void tickCurtain();
    void followStoredScale();
    void applySliderSettingsWhenChanged();
    void updateToolbar();
    void updatePresetBox();
    void showLatencyBannerWhenChanged();
    void showUpdateBannerWhenDue();
    void rebindSliders();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuorvaneEditor)
};
