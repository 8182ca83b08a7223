/*
 * Runs the plugin's editor: a toolbar with undo, redo, a preset box with previous and next arrows,
 * A/B state and copy buttons, help and settings, over a black background, with at most one
 * in-editor overlay, one dialog window and one info banner at a time. A frame thread per editor
 * posts one message per frame to the message thread and waits for it; that message runs frameTick,
 * which fades the start-up curtain, follows the stored scale and the processor's state, refreshes
 * the toolbar and preset box, and shows banners. The liveEditors set, shared by every editor under
 * one lock, lets a late frame tell whether its editor still exists. Each overlay or banner asks to
 * be closed with its change message, and changeListenerCallback closes it. Scale and frame rate
 * are kept in the product settings file.
 */
#include "framework/editor/QuorvaneEditor.h"

#include "framework/editor/DesktopServices.h"
#include "framework/editor/DynamicHelpOverlay.h"
#include "framework/editor/SettingsOverlay.h"
#include "framework/processor/GlobalParamList.h"

#include <utility>

namespace
{
    // Icon-font glyphs of the toolbar.
    juce::String glyph (juce::juce_wchar codePoint)     { return juce::String::charToString (codePoint); }

    // Settings (section, key) of the product settings file.
    const char* const scaleSection = "ui_scale";
    const char* const scaleKey = "scale";
    const char* const refreshSection = "refreshRate";
    const char* const refreshKey = "fps";
    const char* const popupTimeKey = "last_popup_time";

    // Frame rates outside 5 to 100 are clamped by setRefreshRate; 25 is used and written when none
    // is stored.
    constexpr int defaultFramesPerSecond = 25;
    constexpr int minFramesPerSecond = 5;
    constexpr int maxFramesPerSecond = 100;

    // Frame numbers counted by tickCurtain: the curtain is half transparent at frame 3 and gone at
    // 4, the automatic update check runs at frame 30, and counting stops at 50, so frame 30 comes
    // only once per editor.
    constexpr int curtainHalfFrame = 3;
    constexpr int curtainGoneFrame = 4;
    constexpr int updateCheckFrame = 30;
    constexpr int lastCountedFrame = 50;
    // bannerCounter runs 0 to 199 and the update banner is only considered when it reaches 100, so
    // once every 200 frames, about every 8 seconds at 25 frames per second.
    constexpr int bannerCycle = 200;
    constexpr int updateBannerFrame = 100;
    // One day in milliseconds; the update banner is shown at most once in that time.
    constexpr juce::int64 updateBannerIntervalMs = 24 * 60 * 60 * 1000;
    // The latency banner closes itself after one second.
    constexpr int latencyBannerMs = 1000;

    // A frame waits for its message in steps of this long, at most maxFrameWaitSteps of them.
    constexpr int frameWaitStepMs = 10;
    // A frame thread therefore waits at most 50 × 10 = 500 ms for its message before it goes on.
    constexpr int maxFrameWaitSteps = 50;

    // The last time any editor of the module posted a frame, so that several editors spread
    // their frames over different milliseconds.
    std::atomic<juce::uint32> lastFramePostTime { 0 };

    // The global setting reads as yes.
    bool isGlobalOn (QuorvaneAudioProcessor& processor, int setting)
    {
        // Only a value of exactly 1 counts as on.
        return processor.getGlobalParams().getParameterOrInvalid (setting).getIntValue() == 1;
    }
}

// Callers treat an empty result as "not stored".
juce::String QuorvaneEditor::readSetting (ParamController& settings, const char* section, const char* key)
{
    juce::String value;
    settings.getConfigValue (section, key, value);
    return value;
}

//==============================================================================
// One frame of one editor, handled on the message thread; the frame thread waits for done.
class QuorvaneEditor::TimerThreadMessage  : public juce::MessageManager::MessageBase
{
public:
    // The pointer may dangle by the time the message runs: it is only compared with the entries of
    // liveEditors before it is dereferenced.
    explicit TimerThreadMessage (QuorvaneEditor* e) : editor (e) {}

    void messageCallback() override
    {
        // The check and the busyFrames count happen under the lock the constructor and destructor
        // use for liveEditors.
        bool live = false;

        {
            const juce::ScopedLock sl (liveEditorsLock);
            live = liveEditors.count (editor) != 0;

            if (live)
                ++editor->busyFrames;
        }

        if (live)
        {
            editor->frameTick();

            // The tick may have ended in the editor's destruction.
            const juce::ScopedLock sl (liveEditorsLock);

            // Checked again: if the tick destroyed the editor, busyFrames belongs to no live
            // editor and is not touched.
            if (liveEditors.count (editor) != 0)
                --editor->busyFrames;
        }

        // Signalled in every case, a dead editor included, so the waiting frame thread never has
        // to sit out its full 500 ms.
        done.signal();
    }

    // Set once at posting; it is only dereferenced after the live check.
    QuorvaneEditor* const editor;
    juce::WaitableEvent done;
};

QuorvaneEditor::Curtain::Curtain()
{
    // The curtain paints black over the whole editor, covering its first frames until tickCurtain
    // fades and removes it.
    setPaintingIsUnclipped (true);
}

void QuorvaneEditor::Curtain::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

QuorvaneEditor::TimerThread::TimerThread() : juce::Thread (juce::String())
{
}

// Loops until told to exit: waits one period, posts a frame message and waits for it to run, then
// records the time for the other editors' threads.
void QuorvaneEditor::TimerThread::run()
{
    while (! threadShouldExit())
    {
        wait (periodMs);

        if (threadShouldExit())
            return;

        // The module-wide post time lets editors open at once avoid posting in the same
        // millisecond.
        const auto now = juce::Time::getMillisecondCounter();
        const auto last = lastFramePostTime.load (std::memory_order_relaxed);

        // Another editor posted within the last millisecond, so this one waits 2 ms more to spread
        // the frames.
        if (now == last || now == last + 1)
        {
            wait (2);

            if (threadShouldExit())
                return;
        }

        // The message is reference-counted: this Ptr keeps it alive after the message thread has
        // run and released it, so frame.done can still be waited on.
        const juce::MessageManager::MessageBase::Ptr message (new TimerThreadMessage (editor));
        auto& frame = static_cast<TimerThreadMessage&> (*message);

        // When posting fails, the frame is skipped without waiting.
        if (message->post())
        {
            // Waiting for done keeps frames from piling up in the queue; checking threadShouldExit
            // between the 10 ms steps lets stopFrameThread return within one step.
            for (int step = 0; step < maxFrameWaitSteps && ! frame.done.wait (frameWaitStepMs); ++step)
                if (threadShouldExit())
                    return;
        }

        // Stored after the wait, so the time marks when this frame ended rather than when it was
        // posted.
        lastFramePostTime.store (juce::Time::getMillisecondCounter(), std::memory_order_relaxed);
    }
}

//==============================================================================
QuorvaneEditor::QuorvaneEditor (QuorvaneAudioProcessor& p)
    : juce::AudioProcessorEditor (p),
      quorvaneProcessor (p),
      paramController (&p.getParamController()),
      presence (p),
      undoButton (glyph (0xf060)),
      redoButton (glyph (0xf061)),
      copyAToBButton ("A > B"),
      copyBToAButton ("A < B"),
      helpButton (glyph (0xf128)),
      settingsButton (glyph (0xf013)),
      previousPresetButton (glyph (0xf0d8)),
      nextPresetButton (glyph (0xf0d7))
{
    // Created first: frameTick, setUpdateCheck's callback and the destructor all use updateCheck
    // without a null check.
    setUpdateCheck (std::make_unique<UpdateCheck> (p.getParamController(), p.getName(), p.getVersion()));
    updateCheck->takeStoredVersion();

    setOpaque (true);
    toolbarHeight = scaled (28);
    // Reads the stored scale, or writes "1.0" when none is stored.
    readScaleSetting();

    // The overlays' dialogs, alerts and title bars draw with the default look.
    makeDefaultLook (&overlayLook);

    tooltipWindow.setLookAndFeel (&toolbarLook);
    tooltipWindow.setOpaque (false);

    addToolbarButtons();
    fillPresetBox();

    // The two preset arrows share the toolbar's symbol look and report clicks to the editor like
    // the other buttons.
    for (auto* b : { &previousPresetButton, &nextPresetButton })
    {
        addAndMakeVisible (*b);
        b->setLookAndFeel (&toolbarSymbolLook);
        b->addListener (this);
    }

    presetBox.onMenuItemChosen = [this] (int itemId) { menuItemChosen (itemId); };

    // Always on top keeps the curtain above every child added after it.
    curtain.setAlwaysOnTop (true);
    addAndMakeVisible (curtain);

    addKeyListener (this);

    // The first frame shows every control's value.
    paramController->setChangeBitsAll (ChangeBits::EditorChange);

    {
        const juce::ScopedLock sl (liveEditorsLock);
        // Registered before setRefreshRate starts the frame thread, so the first frame finds this
        // editor live.
        liveEditors.insert (this);
    }

    setOpaque (true);

    if (juce::Component::getCurrentlyFocusedComponent() != nullptr)
        juce::Component::unfocusAllComponents();

    const auto storedRate = readSetting (*paramController, refreshSection, refreshKey);
    int rate = defaultFramesPerSecond;

    // A stored value that is not a number reads as 0 and is clamped to 5 by setRefreshRate.
    if (storedRate.isNotEmpty())
        rate = storedRate.getIntValue();
    else
        paramController->setConfigValue (refreshSection, refreshKey, juce::String (defaultFramesPerSecond));

    // Starts the frame thread; the first frame comes about 1000 / rate ms later.
    QuorvaneEditor::setRefreshRate (rate);
}

QuorvaneEditor::~QuorvaneEditor()
{
    // Stopped first, so no new frame is posted for this editor while it is taken apart.
    stopFrameThread();

    // Frames run on the message thread, as this does: a frame of this editor still running can
    // only be one that called, further down this thread's stack, into code that deleted the
    // editor. Waiting for it would never end; leaving liveEditors below makes it stop touching
    // the editor once it returns.
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    {
        const juce::ScopedLock sl (liveEditorsLock);
        // From here a frame still queued for this editor finds it gone and skips the tick.
        liveEditors.erase (this);
    }

    // Closed during a slider drag: the host hears the end of the gesture it was told of.
    for (const auto& [slider, index] : std::exchange (openSliderGestures, {}))
        endSliderGesture (index);

    // Called after leaving liveEditors, so this editor can't be picked as the heir.
    handDefaultLookToAnotherEditor();
    juce::PopupMenu::dismissAllActiveMenus();

    // Cancels a running check; its answer would reach the settings page in the dialog.
    updateCheck.reset();

    // The dialog owns the window overlay, so the raw pointer is cleared as soon as it goes.
    dialogWindow.reset();
    windowOverlay = nullptr;
    closeOverlay();
    closeInfoBanner();
}

void QuorvaneEditor::setUpdateCheck (std::unique_ptr<UpdateCheck> check)
{
    // Assigning destroys any check held before.
    updateCheck = std::move (check);

    // Answers come under the message-manager lock, so windowOverlay is current here: a page
    // closed before the answer is simply not there any more, and the destructor ends the check
    // before the dialog goes.
    updateCheck->onUpdateStatus = [this] (const juce::String& statusText)
    {
        // The answer only reaches a dialog that shows the settings page; otherwise it is dropped.
        if (auto* page = dynamic_cast<SettingsOverlay*> (windowOverlay))
            page->showUpdateStatus (statusText);
    };
}

// When nothing is stored, writes "1.0" and keeps the current scale.
void QuorvaneEditor::readScaleSetting()
{
    const auto stored = readSetting (*paramController, scaleSection, scaleKey);

    if (stored.isEmpty())
    {
        paramController->setConfigValue (scaleSection, scaleKey, "1.0");
        return;
    }

    // Written with a comma by systems whose decimal separator it is.
    scale = juce::jlimit (1.0f, 1.5f, stored.replaceCharacter (',', '.').getFloatValue());
}

void QuorvaneEditor::addToolbarButtons()
{
    for (auto* b : { &undoButton, &redoButton, &helpButton, &settingsButton })
    {
        b->setLookAndFeel (&toolbarSymbolLook);
        b->addListener (this);
        addAndMakeVisible (*b);
    }

    helpButton.setRepaintsOnMouseActivity (true);
    // Orange question mark on the help button.
    helpButton.setColour (juce::TextButton::textColourOnId, juce::Colour (0xffffa500));

    // The A and B buttons share one place; updateToolbar shows only the active state's button.
    stateAButton.setTooltip ("State A");
    stateAButton.setLookAndFeel (&stateALook);
    stateAButton.addListener (this);
    addAndMakeVisible (stateAButton);

    stateBButton.setTooltip ("State B");
    stateBButton.setLookAndFeel (&stateBLook);
    stateBButton.addListener (this);
    addAndMakeVisible (stateBButton);

    copyAToBButton.setTooltip ("Copy A to B");
    copyBToAButton.setTooltip ("Copy B to A");

    for (auto* b : { &copyAToBButton, &copyBToAButton })
    {
        b->setLookAndFeel (&toolbarLook);
        b->addListener (this);
        addAndMakeVisible (*b);
    }
}

// Item IDs are preset index plus 1, because a combo box item can't have ID 0.
void QuorvaneEditor::fillPresetBox()
{
    presetBox.setLookAndFeel (&toolbarLook);
    presetBox.setEditableText (false);
    presetBox.setJustificationType (juce::Justification::centredLeft);

    {
        // The preset names and slots are read under the controller's lock.
        const juce::ScopedLock sl (paramController->getLock());
        const auto& manager = paramController->getManager();

        for (int i = 0; i < manager.getFactoryCount(); ++i)
            presetBox.addItem (paramController->getPresetName (i), i + 1);

        // User presets follow the factory presets after a separator; slots not in use are listed
        // but disabled.
        if (manager.getUserCount() > 0)
        {
            presetBox.addSeparator();

            for (int i = manager.getFactoryCount(); i < manager.getNumPresets(); ++i)
            {
                presetBox.addItem (paramController->getPresetName (i), i + 1);
                presetBox.setItemEnabled (i + 1, manager.getPreset (i).used);
            }
        }

        // No notification, so filling the box does not report a selection.
        presetBox.setSelectedId (manager.getCurrentPreset() + 1, juce::dontSendNotification);
    }

    presetBox.addListener (this);
    addAndMakeVisible (presetBox);
}

void QuorvaneEditor::stopFrameThread()
{
    // The thread only waits and posts: it ends within one wait step, so it is never killed.
    timerThread.signalThreadShouldExit();
    // Waits without a time limit; the thread ends within one wait step.
    timerThread.waitForThreadToExit (-1);
}

// Acts only when this editor's look is the module's default; otherwise another editor's look is in
// place and stays.
void QuorvaneEditor::handDefaultLookToAnotherEditor()
{
    if (&juce::LookAndFeel::getDefaultLookAndFeel() != &overlayLook)
        return;

    QuorvaneEditor* heir = nullptr;

    {
        const juce::ScopedLock sl (liveEditorsLock);

        if (! liveEditors.empty())
            heir = *liveEditors.rbegin();
    }

    // Editors live and die on this thread, so the heir outlives this call.
    makeDefaultLook (heir != nullptr ? &heir->overlayLook : nullptr);
}

void QuorvaneEditor::makeDefaultLook (juce::LookAndFeel* look)
{
    juce::LookAndFeel::setDefaultLookAndFeel (look);

    // Windows already open (another editor's dialog, an alert) redraw with it.
    auto& desktop = juce::Desktop::getInstance();

    // Runs backwards over the desktop's windows so each open window repaints with the new default.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* window = desktop.getComponent (i))
            window->sendLookAndFeelChange();
}

//==============================================================================
int QuorvaneEditor::scaled (int size) const noexcept
{
    // Rounds half up: 28 at scale 1.25 gives 35.5 and so 35; 3 at 1.5 gives 5.
    return static_cast<int> (static_cast<float> (size) * scale + 0.5f);
}

void QuorvaneEditor::setScale (float newScale)
{
    // Exact comparisons snap any other value to 1: 1.3 or 2 gives scale 1.
    if (newScale == 1.25f)
        scale = 1.25f;
    else if (newScale == 1.5f)
        scale = 1.5f;
    else
        scale = 1.0f;

    toolbarHeight = scaled (28);

    // Looks and sliders take the new scale before setSize, so the layout in resized uses it.
    applyScale();

    // Resizing calls into the host, which may close the editor there.
    const juce::Component::SafePointer<QuorvaneEditor> alive (this);
    // The editor's height is the scaled body plus the toolbar: at 1.25 the toolbar is 35 pixels.
    setSize (scaled (baseWidth), scaled (baseHeight) + toolbarHeight);

    if (alive == nullptr)
        return;

    // Stored with two decimals, as "1.25".
    paramController->setConfigValue (scaleSection, scaleKey, juce::String (scale, 2));

    scaleOverlays();
    repaint();
}

// The window overlay is scaled only along with its dialog.
void QuorvaneEditor::scaleOverlays()
{
    if (helpOverlay != nullptr)
        helpOverlay->setScale (scale);

    if (infoBanner != nullptr)
        infoBanner->setScale (scale);

    if (dialogWindow != nullptr)
    {
        dialogWindow->setScale (scale);

        if (windowOverlay != nullptr)
            windowOverlay->setScale (scale);
    }
}

void QuorvaneEditor::applyScale()
{
    for (auto* look : std::initializer_list<juce::ScalableLookAndFeel*> { &toolbarLook, &stateALook, &stateBLook,
                                                                         &toolbarSymbolLook, &overlayLook,
                                                                         &contextMenuLook })
        look->scale = scale;

    // Only sliders whose scale differs are touched.
    for (auto* slider : sliders)
        if (slider->getScale() != scale)
            slider->setScale (scale);
}

// Repeats the layout, resize and store at the current scale.
void QuorvaneEditor::reapplyScale()
{
    setScale (scale);
}

//==============================================================================
void QuorvaneEditor::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

// At scale 1 and width w, settings sits at w − 53, help at w − 78, undo at 3 and redo at 28; the
// preset box gets at most w − 271, e.g. 214 of 329 when w is 600.
void QuorvaneEditor::resized()
{
    const int w = getWidth();
    const int top = scaled (3);
    const int gap = scaled (1);
    const int buttonWidth = scaled (24);
    const int buttonHeight = scaled (22);
    const int stateWidth = scaled (36);
    const int groupGap = scaled (14);

    curtain.setBounds (getLocalBounds());

    settingsButton.setBounds (w - scaled (3) - 2 * buttonWidth - 2 * gap, top, buttonWidth, buttonHeight);
    helpButton.setBounds (settingsButton.getX() - gap - buttonWidth, top, buttonWidth, buttonHeight);
    undoButton.setBounds (scaled (3), top, buttonWidth, buttonHeight);
    redoButton.setBounds (undoButton.getRight() + gap, top, buttonWidth, buttonHeight);

    const int room = helpButton.getX() + gap - redoButton.getRight() - 2 * stateWidth - 5 * groupGap;
    // A fixed width from the preset box wins over 214 scaled, but never over the room left.
    const int presetWidth = juce::jmin (room, presetBox.fixedWidth != -1 ? presetBox.fixedWidth : scaled (214));

    if (presetBox.getScale() != scale)
        presetBox.setScale (scale);

    // Clamped at zero for an editor too narrow to fit the box.
    presetBox.setBounds (redoButton.getRight() + groupGap, top, juce::jmax (0, presetWidth), buttonHeight);

    // The two arrows stack into one button height: 11 + 11 = 22 at scale 1.
    const int arrowHeight = scaled (11);
    previousPresetButton.setBounds (presetBox.getRight() + gap, top, buttonWidth, arrowHeight);
    nextPresetButton.setBounds (presetBox.getRight() + gap, previousPresetButton.getBottom(), buttonWidth, arrowHeight);

    const int stateX = previousPresetButton.getRight() + groupGap;
    stateAButton.setBounds (stateX, top, stateWidth, buttonHeight);
    stateBButton.setBounds (stateX, top, stateWidth, buttonHeight);
    // The copy buttons also share one place; updateToolbar shows the one that matches the visible
    // state button.
    copyAToBButton.setBounds (stateAButton.getRight() + gap, top, stateWidth, buttonHeight);
    copyBToAButton.setBounds (stateAButton.getRight() + gap, top, stateWidth, buttonHeight);

    // The help overlay covers the whole editor, the toolbar included.
    if (helpOverlay != nullptr)
    {
        helpOverlay->setBounds (getLocalBounds());
        helpOverlay->repaint();
    }

    // The banner covers the toolbar only.
    if (infoBanner != nullptr)
        infoBanner->setBounds (0, 0, w, toolbarHeight);
}

//==============================================================================
int QuorvaneEditor::requestProcessorUpdate (int slot)
{
    return quorvaneProcessor.requestData (slot);
}

// Closes any overlay shown; a null overlay only closes it.
void QuorvaneEditor::showOverlay (std::unique_ptr<AbstractOverlay> overlay)
{
    closeOverlay();

    if (overlay == nullptr)
        return;

    helpOverlay = std::move (overlay);
    // Its change message closes it through changeListenerCallback.
    helpOverlay->addChangeListener (this);
    helpOverlay->addActionListener (this);
    helpOverlay->setScale (scale);
    helpOverlay->setBounds (getLocalBounds());
    addAndMakeVisible (*helpOverlay);
    // Tooltips stay off while the overlay covers the editor and come back in closeOverlay.
    tooltipWindow.setEnabled (false);
}

void QuorvaneEditor::closeOverlay()
{
    if (helpOverlay == nullptr)
        return;

    removeChildComponent (helpOverlay.get());
    helpOverlay.reset();
    tooltipWindow.setEnabled (true);
}

// Closes any open dialog first; windowOverlay is cleared with it, so it never points at a
// destroyed overlay.
void QuorvaneEditor::showOverlayInWindow (std::unique_ptr<WindowOverlay> overlay)
{
    dialogWindow.reset();
    windowOverlay = nullptr;

    if (overlay == nullptr)
        return;

    auto* shown = overlay.get();
    // The title is taken before the overlay is moved into the dialog, which then owns it.
    const auto title = shown->getTitle();
    dialogWindow = std::make_unique<WQXDialog> (title, std::move (overlay), scale);
    windowOverlay = shown;

    // windowOverlay is a non-owning pointer into the dialog, valid until dialogWindow is reset.
    dialogWindow->centreAroundComponent (this, dialogWindow->getWidth(), dialogWindow->getHeight());
    windowOverlay->addChangeListener (this);
    windowOverlay->addActionListener (this);
    // The dialog reports its closing to dialogClosed.
    dialogWindow->addListener (this);
}

void QuorvaneEditor::showInfoBanner (juce::Colour colour, const juce::String& text, const juce::String& actionMessage,
                                     int autoCloseMs)
{
    // The new banner is built and sized before the old one is closed.
    auto banner = std::make_unique<InfoBanner> (colour, text, actionMessage, autoCloseMs);
    banner->setBounds (0, 0, getWidth(), toolbarHeight);

    closeInfoBanner();
    infoBanner = std::move (banner);
    // Cleared for every banner shown through here.
    bannerFromPaste = false;
    infoBanner->addChangeListener (this);
    infoBanner->addActionListener (this);
    infoBanner->setScale (scale);
    infoBanner->resized();
    addAndMakeVisible (*infoBanner);
}

void QuorvaneEditor::closeInfoBanner()
{
    if (infoBanner == nullptr)
        return;

    removeChildComponent (infoBanner.get());
    // The banner's look is cleared before it is deleted.
    infoBanner->setLookAndFeel (nullptr);
    infoBanner.reset();
    bannerFromPaste = false;
}

//==============================================================================
void QuorvaneEditor::setRefreshRate (int rate)
{
    // Compared without sign: a negative rate counts as too many.
    if (static_cast<unsigned> (rate) < static_cast<unsigned> (minFramesPerSecond))
        rate = minFramesPerSecond;
    else if (static_cast<unsigned> (rate) > static_cast<unsigned> (maxFramesPerSecond))
        rate = maxFramesPerSecond;

    // E.g. a stored "300" runs at 100 frames per second, "-3" at 100, and "2" at 5.
    framesPerSecond = rate;

    // The thread reads editor and periodMs without a lock, so it is stopped before they change.
    stopFrameThread();
    timerThread.editor = this;
    // Integer division: 25 gives 40 ms, 30 gives 33 ms, 5 gives 200 ms.
    timerThread.periodMs = 1000 / rate;
    timerThread.startThread();
}

void QuorvaneEditor::frameTick()
{
    // setScale and the processor calls below may lead the host to close the editor; each such step
    // is followed by a check.
    const juce::Component::SafePointer<QuorvaneEditor> alive (this);

    tickCurtain();

    // Runs when frame 30 comes and the global setting is on; frameCounter stops at 50, so once per
    // editor.
    if (frameCounter == updateCheckFrame && isGlobalOn (quorvaneProcessor, GlobalParamList::checkForUpdate))
    {
        // At most once a day; a day's answer stands for the checks skipped in between.
        if (! updateCheck->startAutomaticCheck() && ! updateCheck->isCheckRunning())
            updateCheck->updateVersionState();
    }

    followStoredScale();

    if (alive == nullptr)
        return;

    // Calls into the processor and may end in the editor's destruction.
    quorvaneProcessor.catchUpEngine();

    if (alive == nullptr)
        return;

    quorvaneProcessor.getGlobalParams().reloadIfChanged();

    // Presets imported, deleted or stored elsewhere reach the preset box this frame.
    paramController->followStoredPresets();

    applySliderSettingsWhenChanged();
    updateToolbar();
    updatePresetBox();
    // The checks above tell nothing about calls below; the next check comes after the preset and
    // control updates.
    updateControlStates();

    if (alive == nullptr)
        return;

    showLatencyBannerWhenChanged();
    showUpdateBannerWhenDue();

    // The dynamic help overlay learns its targets again each frame.
    if (auto* help = dynamic_cast<DynamicHelpOverlay*> (helpOverlay.get()))
        registerHelpTargets (*help);

    rebindSliders();
    // Sent after the sliders are rebound, as the last processor step of the frame.
    quorvaneProcessor.sendRequests();

    // Mouse and key events the window-system connection read along with an answer would wait
    // for the server's next message; a press then lands frames late, after the release. Last,
    // since the events may run any handler, one that closes the editor included.
    DesktopServices::get().deliverQueuedWindowEvents();
}

void QuorvaneEditor::tickCurtain()
{
    // Counting stops at frame 50; the curtain milestones lie below it.
    if (frameCounter >= lastCountedFrame)
        return;

    ++frameCounter;

    if (frameCounter == curtainHalfFrame)
        curtain.setAlpha (0.5f);
    else if (frameCounter == curtainGoneFrame)
        removeChildComponent (&curtain);
}

void QuorvaneEditor::followStoredScale()
{
    // Only reacts when the settings file changed.
    if (! paramController->hasConfigChanged())
        return;

    // Written by any instance or by hand: anything from 1 to 2 is handed on, setScale snaps it.
    const auto stored = readSetting (*paramController, scaleSection, scaleKey);
    float wanted = 1.0f;

    if (stored.isNotEmpty())
        wanted = juce::jmin (2.0f, stored.replaceCharacter (',', '.').getFloatValue());

    setScale (wanted < 1.0f ? 1.0f : wanted);
}

void QuorvaneEditor::applySliderSettingsWhenChanged()
{
    auto& globals = quorvaneProcessor.getGlobalParams();
    auto& mode = globals.getParameterOrInvalid (GlobalParamList::sliderMode);
    auto& sensitivity = globals.getParameterOrInvalid (GlobalParamList::mouseSensitivity);

    // With ||, when the mode's bit is taken the sensitivity's bit stays and triggers another apply
    // next frame.
    const bool changed = mode.takeChangeBits (ChangeBits::EditorChange)
                          || sensitivity.takeChangeBits (ChangeBits::EditorChange);

    // sliderSettingsChanged forces an apply even when neither bit was set.
    if (! changed && ! sliderSettingsChanged)
        return;

    const auto increment = readSetting (*paramController, incrementSection, incrementKey).getIntValue();
    applySliderSettings (mode.getIntValue(), sensitivity.getIntValue(), increment);
    sliderSettingsChanged = false;
}

void QuorvaneEditor::applySliderSettings (int sliderMode, int mouseSensitivity, int incrementMode)
{
    // Single precision, as the settings page shows these numbers.
    const float share = 1.0f - static_cast<float> (mouseSensitivity) / 200.0f;
    const int dragPixels = 150 - static_cast<int> (share * -800.0f);
    const float velocitySensitivity = (1.0f - share) * 1.5f + 0.6f;

    for (auto* slider : sliders)
    {
        // Velocity mode only with slider mode 0 and an increment mode other than 1, which inverts
        // the increments instead.
        slider->setVelocityBasedMode (sliderMode == 0 && incrementMode != 1);
        slider->setMouseDragSensitivity (dragPixels);
        slider->setVelocityModeParameters (velocitySensitivity, 1, 0.02, false,
                                           juce::ModifierKeys::ctrlAltCommandModifiers);
        slider->incrementInverted = incrementMode == 1;
    }
}

void QuorvaneEditor::updateToolbar()
{
    const bool undoEnabled = paramController->isUndoEnabled();
    const bool canUndo = paramController->canUndo();
    const bool canRedo = paramController->canRedo();
    undoButton.setEnabled (undoEnabled && canUndo);
    redoButton.setEnabled (undoEnabled && canRedo);

    auto& manager = paramController->getManager();
    const bool linked = manager.isLinked();
    // The copy buttons are disabled only when the values equal the inactive state and the states
    // are not linked.
    const bool copyable = ! (paramController->getValuesEqualInactiveState() && ! linked);
    copyAToBButton.setEnabled (copyable);
    copyBToAButton.setEnabled (copyable);
    stateAButton.setEnabled (! linked);
    stateBButton.setEnabled (! linked);

    // Either the A pair or the B pair is shown, never both, matching the shared bounds set in
    // resized.
    const bool stateB = manager.isBActive();
    stateAButton.setVisible (! stateB);
    copyAToBButton.setVisible (! stateB);
    stateBButton.setVisible (stateB);
    copyBToAButton.setVisible (stateB);

    {
        const juce::ScopedLock sl (paramController->getLock());
        const int current = manager.getCurrentPreset();
        // Receives the preset the search finds; only whether one exists is used.
        int other = 0;

        presetBox.usedUserPresetSelected = manager.isUserIndex (current) && manager.getPreset (current).used;
        presetBox.presetModified = paramController->isCurrentPresetModified();
        presetBox.hasUserSlots = paramController->getNumUserSlots() > 0;
        // Preset 0 in use counts as the default preset overridden.
        presetBox.defaultPresetOverridden = manager.getNumPresets() > 0 && manager.getPreset (0).used;

        previousPresetButton.setEnabled (manager.findPreviousPreset (other));
        nextPresetButton.setEnabled (manager.findNextPreset (other));
    }

    // Tooltips are rewritten only when the history changed, emptied when nothing can be undone or
    // redone.
    if (paramController->takeHistoryChanged())
    {
        undoButton.setTooltip (canUndo ? paramController->getUndoDescription() : juce::String());
        redoButton.setTooltip (canRedo ? paramController->getRedoDescription() : juce::String());
    }
}

void QuorvaneEditor::updatePresetBox()
{
    auto& manager = paramController->getManager();

    // Names and enabled states are rewritten only when the manager reports changed names.
    if (manager.takePresetNamesChanged())
    {
        juce::String currentName;

        {
            const juce::ScopedLock sl (paramController->getLock());

            for (int i = 0; i < manager.getNumPresets(); ++i)
            {
                presetBox.changeItemText (i + 1, paramController->getPresetName (i));
                presetBox.setItemEnabled (i + 1, manager.isSelectable (i));
            }

            currentName = paramController->getPresetName (manager.getCurrentPreset());
        }

        presetBox.setText (currentName, juce::dontSendNotification);
    }

    // Zero means no change, since preset IDs start at 1.
    int selectedId = 0;

    {
        const juce::ScopedLock sl (paramController->getLock());

        if (manager.takeCurrentPresetChanged())
            selectedId = manager.getCurrentPreset() + 1;
    }

    // Selected outside the lock, without notification.
    if (selectedId != 0)
        presetBox.setSelectedId (selectedId, juce::dontSendNotification);
}

void QuorvaneEditor::showLatencyBannerWhenChanged()
{
    // Shows the engine's latency in a banner that closes after one second.
    if (! quorvaneProcessor.takeLatencyChanged (true))
        return;

    showInfoBanner (juce::Colour (latencyBannerColour),
                    juce::String::formatted ("Plugin latency changed to %d samples.",
                                             quorvaneProcessor.getEngineLatency()),
                    {}, latencyBannerMs);
}

void QuorvaneEditor::showUpdateBannerWhenDue()
{
    // Advances every frame, whether or not the banner shows.
    bannerCounter = (bannerCounter + 1) % bannerCycle;

    // Waits for an available update, no banner or overlay on screen, the 100th frame of the cycle
    // and the global setting on.
    if (! updateCheck->isUpdateAvailable() || infoBanner != nullptr || helpOverlay != nullptr
         || bannerCounter != updateBannerFrame
         || ! isGlobalOn (quorvaneProcessor, GlobalParamList::showUpdateNotifications))
        return;

    const auto now = juce::Time::currentTimeMillis();
    // Nothing stored reads as 0, so the first banner is always due.
    const auto lastPopup = readSetting (*paramController, UpdateCheck::settingsSection, popupTimeKey).getLargeIntValue();

    // A time ahead of the clock (the clock was put back) does not hold the banner back.
    if (now <= lastPopup + updateBannerIntervalMs && now >= lastPopup)
        return;

    // The time is stored before the banner shows, so other instances see it too.
    paramController->setConfigValue (UpdateCheck::settingsSection, popupTimeKey, juce::String (now));
    showInfoBanner (juce::Colour (updateBannerColour),
                    "Version " + updateCheck->getLatestVersion() + " now available! Click here to open the product page.",
                    updateBannerAction, 0);
    // Cleared so the banner does not come back until the check reports an update again.
    updateCheck->clearUpdateAvailable();
}

void QuorvaneEditor::rebindSliders()
{
    for (auto* slider : sliders)
    {
        auto* parameter = slider->getParameter();

        // Only sliders whose parameter has its default-change bit set are rebound, with the same
        // parameter and index.
        if (parameter == nullptr || ! parameter->takeChangeBits (ChangeBits::DefaultChange))
            continue;

        slider->setParameter (parameter, slider->getParameterIndex());
        slider->updateText();
        slider->repaint();
    }
}

void QuorvaneEditor::updateControlStates() {}

// A change message from a banner or an overlay asks the editor to close it.
void QuorvaneEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // A change message from a banner or an overlay asks the editor to close it.
    if (source == infoBanner.get())
        closeInfoBanner();
    else if (source == helpOverlay.get())
        closeOverlay();
    else if (source == windowOverlay)
        dialogClosed (dialogWindow.get());
}

// A close from a dialog that is no longer current is ignored.
void QuorvaneEditor::dialogClosed (WQXDialog* dialog)
{
    if (dialog != nullptr && dialog == dialogWindow.get())
    {
        // Cleared before the reset, since the dialog owns the overlay it points to.
        windowOverlay = nullptr;
        dialogWindow.reset();
    }
}
