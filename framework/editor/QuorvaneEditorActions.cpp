/*
 * Handles what the user does in the editor: the right-click context menu and its items, the
 * toolbar buttons, the preset box, the copy and paste keys, slider drags and value changes, the
 * settings page's messages, the preset dialogs' confirmations, and copying, sharing and pasting
 * the state as text. Most actions call the parameter controller and then afterBatchChange, which
 * tells the host first, then updates the processor, and reports whether the editor survived.
 * Dialogs open through showOverlayInWindow, and their confirmation arrives later as an action
 * message. That message finds its page through windowOverlay and is dropped when a different page
 * type is shown there. A failure to write the settings file is reported in the notice banner.
 */
#include "framework/editor/QuorvaneEditor.h"

#include "framework/editor/DesktopServices.h"
#include "framework/editor/DynamicHelpOverlay.h"
#include "framework/editor/EditInstanceNameOverlay.h"
#include "framework/editor/EditorMenuItems.h"
#include "framework/editor/MenuOpening.h"
#include "framework/editor/PresetOverlays.h"
#include "framework/editor/SettingsOverlay.h"
#include "framework/editor/SharePresetOverlay.h"
#include "framework/editor/StateText.h"
#include "framework/lookandfeel/ParamManagerComponent.h"

#include <algorithm>

namespace
{
    // A global setting as the settings page changed it, saved at once for every instance.
    void setGlobal (QuorvaneAudioProcessor& processor, int setting, double value)
    {
        auto& globals = processor.getGlobalParams();
        auto& parameter = globals.getParameterOrInvalid (setting);
        // The plain value goes through valueToNormalised before it is set, so callers pass real
        // values such as 1.0 for linear mode or a sensitivity of 100.
        parameter.setNormalisedValue (parameter.valueToNormalised (value), true, ChangeBits::AllChanges);
        globals.save();
    }

    // Shared by every preset write that can fail: storing, overwriting, deleting, reverting or
    // saving the default, and a paste that names a preset.
    const char* const presetNotSavedText = "The preset could not be saved: the settings file cannot be written.";
}

//==============================================================================
void QuorvaneEditor::mouseDown (const juce::MouseEvent& event)
{
    // Only a right press on an enabled editor opens the menu, and it starts from an empty menu; a
    // derived editor with its own items calls showContextMenu with a filled one.
    if (isEnabled() && event.mods.isRightButtonDown())
        showContextMenu (event, juce::PopupMenu());
}

juce::PopupMenu QuorvaneEditor::buildContextMenu (const juce::PopupMenu& menu)
{
    // The caller's items are copied so they come first and the caller's menu is left unchanged.
    auto result = menu;
    result.setLookAndFeel (&contextMenuLook);

    if (showScaleMenu)
    {
        result.addSectionHeader ("User Interface Scale");
        // The exact float comparisons hold because setScale only ever stores 1.0, 1.25 or 1.5, all
        // exactly representable.
        result.addItem (EditorMenuItems::scale100, "100%", true, scale == 1.0f);
        result.addItem (EditorMenuItems::scale125, "125%", true, scale == 1.25f);
        result.addItem (EditorMenuItems::scale150, "150%", true, scale == 1.5f);
        result.addSeparator();
    }

    result.addItem (EditorMenuItems::instanceName, "Instance: " + quorvaneProcessor.getInstanceName());
    result.addSeparator();
    result.addItem (EditorMenuItems::copyState, "Copy State (Ctrl+C)");
    result.addItem (EditorMenuItems::pasteState, "Paste State (Ctrl+V)");
    result.addItem (EditorMenuItems::shareState, "Share State...");
    return result;
}

void QuorvaneEditor::showContextMenu (const juce::MouseEvent& event, const juce::PopupMenu& menu)
{
    // The position is copied and the menu is built now, so the scale ticks and instance name
    // reflect the moment of the press. The SafePointer lets the asynchronous callback see that the
    // editor was deleted in the meantime.
    const auto position = event.getScreenPosition();
    const juce::Component::SafePointer<QuorvaneEditor> editor (this);

    // It still opens at the mouse: where the press was.
    MenuOpening::showAfterThePress (*this, [editor, built = buildContextMenu (menu), position]() mutable
    {
        // A zero-sized target area at the press point makes the menu open at the mouse.
        built.showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea ({ position.x, position.y, 0, 0 }),
                             [editor] (int itemId)
                             {
                                 // A dismissed menu still calls back with 0, which reaches
                                 // menuItemChosen and falls through to its default case.
                                 if (editor != nullptr)
                                     editor->menuItemChosen (itemId);
                             });
    });
}

void QuorvaneEditor::menuItemChosen (int itemId)
{
    // Preset box menu items arrive here too; any unlisted id, including 0, does nothing.
    switch (itemId)
    {
        case EditorMenuItems::resetToOriginalState:
            // A reset changes many parameters at once, so the host is told before the processor
            // updates.
            paramController->resetToOriginalState();
            afterBatchChange();
            break;

        case EditorMenuItems::saveAsNewUserPreset:
            // -1 means every user slot is taken, so an explanation is shown instead of the naming
            // dialog; the free slot is looked up again when the dialog confirms.
            if (paramController->findFreeUserSlot() == -1)
                showOverlayInWindow (std::make_unique<CannotCreatePresetOverlay> ("ALL USER PRESET SLOTS IN USE"));
            else
                showOverlayInWindow (std::make_unique<AddUserPresetOverlay> ("CREATE USER PRESET", *paramController));
            break;

        case EditorMenuItems::overwriteUserPreset:
        {
            // The dialog starts with the current name; whether the current preset may be
            // overwritten is checked only when the confirmation message arrives.
            auto overlay = std::make_unique<OverwriteUserPresetOverlay> ("OVERWRITE USER PRESET", *paramController);
            overlay->setPresetName (paramController->getCurrentPresetName());
            showOverlayInWindow (std::move (overlay));
            break;
        }

        case EditorMenuItems::deleteUserPreset:
        {
            auto overlay = std::make_unique<DeleteUserPresetOverlay> ("DELETE USER PRESET");
            overlay->setPreset (paramController->getCurrentPresetName());
            showOverlayInWindow (std::move (overlay));
            break;
        }

        case EditorMenuItems::copyState:     copyStateToClipboard(); break;
        case EditorMenuItems::pasteState:    pasteStateFromClipboard(); break;

        case EditorMenuItems::shareState:
        {
            // The share dialog shows the same one-line XML that Copy State puts on the clipboard.
            auto overlay = std::make_unique<SharePresetOverlay> ("SHARE PRESET", quorvaneProcessor.getName());
            overlay->setCode (getStateText());
            showOverlayInWindow (std::move (overlay));
            break;
        }

        case EditorMenuItems::saveAsDefaultState:
            showOverlayInWindow (std::make_unique<OverwriteDefaultPresetOverlay> ("OVERWRITE DEFAULT PRESET"));
            break;

        case EditorMenuItems::revertDefaultState:
            showOverlayInWindow (std::make_unique<RevertDefaultPresetOverlay> ("REVERT DEFAULT PRESET"));
            break;

        // setScale also resizes the editor and stores the chosen scale.
        case EditorMenuItems::scale100:      setScale (1.0f); break;
        case EditorMenuItems::scale125:      setScale (1.25f); break;
        case EditorMenuItems::scale150:      setScale (1.5f); break;

        case EditorMenuItems::instanceName:
            showOverlayInWindow (std::make_unique<EditInstanceNameOverlay> ("RENAME INSTANCE", quorvaneProcessor));
            break;

        default:
            break;
    }
}

//==============================================================================
bool QuorvaneEditor::afterBatchChange()
{
    // The host hears of the changes first and may close the editor while it does.
    auto& owner = quorvaneProcessor;
    // The processor is reached through a local reference, so tryUpdateParameters does not read a
    // member of an editor the host may have deleted during flushHostNotifications.
    const juce::Component::SafePointer<QuorvaneEditor> alive (this);
    owner.flushHostNotifications();
    owner.tryUpdateParameters();
    // Only pasteState goes on after this call and stops on false; the other callers have nothing
    // left to do.
    return alive != nullptr;
}

void QuorvaneEditor::buttonClicked (juce::Button* button)
{
    if (button == &undoButton)
    {
        // undo, redo and the preset steps return false when nothing changed, and then the host is
        // not told.
        if (paramController->undo())
            afterBatchChange();
    }
    else if (button == &redoButton)
    {
        if (paramController->redo())
            afterBatchChange();
    }
    else if (button == &previousPresetButton)
    {
        if (paramController->selectPreviousPreset())
            afterBatchChange();
    }
    else if (button == &nextPresetButton)
    {
        if (paramController->selectNextPreset())
            afterBatchChange();
    }
    else if (button == &stateAButton)
    {
        // The A button selects state B and the B button selects state A. Like the copies below,
        // these switches only flush host notifications and do not call tryUpdateParameters.
        paramController->selectStateB();
        quorvaneProcessor.flushHostNotifications();
    }
    else if (button == &stateBButton)
    {
        paramController->selectStateA();
        quorvaneProcessor.flushHostNotifications();
    }
    else if (button == &copyAToBButton)
    {
        paramController->copyAToB();
        quorvaneProcessor.flushHostNotifications();
    }
    else if (button == &copyBToAButton)
    {
        paramController->copyBToA();
        quorvaneProcessor.flushHostNotifications();
    }
    else if (button == &helpButton)
    {
        // Each time help is switched on, a fresh overlay gets its targets and scale before it is
        // shown; switching it off closes the overlay shown.
        if (helpButton.getToggleState())
        {
            auto help = std::make_unique<DynamicHelpOverlay> (quorvaneProcessor.getName());
            registerHelpTargets (*help);
            help->setScale (scale);
            showOverlay (std::move (help));
        }
        else
        {
            closeOverlay();
        }
    }
    else if (button == &settingsButton)
    {
        openSettingsPage();
    }
}

void QuorvaneEditor::comboBoxChanged (juce::ComboBox* comboBox)
{
    // Id 0 means no item is selected. Otherwise ids are preset indices plus one, because JUCE
    // reserves 0: id 1 selects preset 0.
    if (comboBox != &presetBox || presetBox.getSelectedId() == 0)
        return;

    paramController->selectPreset (presetBox.getSelectedId() - 1);
    afterBatchChange();
}

bool QuorvaneEditor::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    // Only the command modifier alone matches. With Shift or another modifier added, the key falls
    // through to false and passes on.
    if (key == juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0))
    {
        copyStateToClipboard();
        return true;
    }

    if (key == juce::KeyPress ('v', juce::ModifierKeys::commandModifier, 0))
    {
        pasteStateFromClipboard();
        return true;
    }

    return false;
}

//==============================================================================
void QuorvaneEditor::sliderValueChanged (juce::Slider* slider)
{
    // Sliders with a negative parameter index are not bound and are ignored.
    if (auto* s = dynamic_cast<BetterSlider*> (slider); s != nullptr && s->getParameterIndex() >= 0)
        quorvaneProcessor.setParameterFromEditor (s->getParameterIndex(), static_cast<float> (s->getValue()));
}

void QuorvaneEditor::sliderDragStarted (juce::Slider* slider)
{
    if (auto* s = dynamic_cast<BetterSlider*> (slider); s != nullptr && s->getParameterIndex() >= 0)
    {
        // The index is recorded at the start so the drag's end closes the gesture for that
        // parameter, even if the slider was re-bound during the drag.
        openSliderGestures.emplace_back (slider, s->getParameterIndex());
        quorvaneProcessor.beginHostChangeGesture (s->getParameterIndex());
        paramController->beginParameterGesture (s->getParameterIndex());
    }
}

void QuorvaneEditor::sliderDragEnded (juce::Slider* slider)
{
    // A drag end with no recorded start, from an unbound slider or a gesture already ended, does
    // nothing.
    const auto open = std::find_if (openSliderGestures.begin(), openSliderGestures.end(),
                                    [slider] (const auto& g) { return g.first == slider; });

    if (open == openSliderGestures.end())
        return;

    const int index = open->second;
    // Erasing before ending makes each begun gesture end only once.
    openSliderGestures.erase (open);
    endSliderGesture (index);
}

void QuorvaneEditor::endSliderGesture (int parameterIndex)
{
    // Gestures end in the reverse order of sliderDragStarted: the controller first, then the host.
    paramController->endParameterGesture (parameterIndex);
    quorvaneProcessor.endHostChangeGesture (parameterIndex);
}

int QuorvaneEditor::getControlParameterIndex (juce::Component& component)
{
    // The host counts parameters in its own order.
    if (auto* control = dynamic_cast<ParamManagerComponent*> (&component); control != nullptr && control->getParameterIndex() >= 0)
        return paramController->getHostIndexForParameter (control->getParameterIndex());

    // A component that is not a parameter control, or a control bound to no parameter, gives -1.
    return -1;
}

//==============================================================================
void QuorvaneEditor::openSettingsPage()
{
    // The increment mode is kept as text in the product settings file; an unset value reads as 0.
    const auto increment = readSetting (*paramController, incrementSection, incrementKey).getIntValue();

    // What the host has been told, or the newer value it is about to be told.
    const int latency = quorvaneProcessor.takeLatencyChanged (false) ? quorvaneProcessor.getEngineLatency()
                                                                     : quorvaneProcessor.getLatencySamples();

    auto page = std::make_unique<SettingsOverlay> ("SETTINGS", quorvaneProcessor.getName(), quorvaneProcessor.wrapperType, *paramController,
                                                   *updateCheck);
    auto& globals = quorvaneProcessor.getGlobalParams();
    // checkForUpdate counts as on only when its integer value is exactly 1.
    page->setDisplayedSettings (globals.getParameterOrInvalid (GlobalParamList::sliderMode).getIntValue(),
                                globals.getParameterOrInvalid (GlobalParamList::mouseSensitivity).getIntValue(),
                                increment,
                                globals.getParameterOrInvalid (GlobalParamList::checkForUpdate).getIntValue() == 1,
                                scale, latency, quorvaneProcessor.getPreparedSampleRate(),
                                quorvaneProcessor.isAlwaysHighestQuality());
    showOverlayInWindow (std::move (page));
}

void QuorvaneEditor::actionListenerCallback (const juce::String& message)
{
    if (message.startsWith ("changeSettings_"))
    {
        // Settings messages act only while the settings page is the overlay in the dialog window;
        // otherwise the cast gives null and the message is dropped.
        auto* page = dynamic_cast<SettingsOverlay*> (windowOverlay);

        if (page == nullptr)
            return;

        if (message == "changeSettings_scale")
        {
            // setScale keeps 1.25 and 1.5 and turns any other value into 1.0.
            setScale (page->getScale());
        }
        else if (message == "changeSettings_sliderMode")
        {
            setGlobal (quorvaneProcessor, GlobalParamList::sliderMode, page->isLinearMode() ? 1.0 : 0.0);
        }
        else if (message == "changeSettings_sliderIncrementMode")
        {
            // The toggle on stores "0" and off stores "1". The flag makes the next frame apply the
            // slider settings again.
            paramController->setConfigValue (incrementSection, incrementKey, page->getIncrementToggle() ? "0" : "1");
            sliderSettingsChanged = true;
        }
        else if (message == "changeSettings_mouseSensitivity")
        {
            setGlobal (quorvaneProcessor, GlobalParamList::mouseSensitivity, page->getMouseSensitivity());
        }
        else if (message == "changeSettings_checkForUpdate")
        {
            const double on = page->isAutoCheckOn() ? 1.0 : 0.0;
            auto& globals = quorvaneProcessor.getGlobalParams();

            // Automatic checks and update notifications are switched together, then saved once.
            for (auto setting : { GlobalParamList::checkForUpdate, GlobalParamList::showUpdateNotifications })
            {
                auto& parameter = globals.getParameterOrInvalid (setting);
                parameter.setNormalisedValue (parameter.valueToNormalised (on), true, ChangeBits::AllChanges);
            }

            globals.save();
        }
        else if (message == "changeSettings_useHighestQualityRendering")
        {
            quorvaneProcessor.setAlwaysHighestQuality (page->isHighestQualityOn());
        }

        return;
    }

    if (message == "addUserPresetOverlay_add")
    {
        // The overwrite dialog derives from the add dialog, so its type is told apart by the message.
        auto* dialog = dynamic_cast<AddUserPresetOverlay*> (windowOverlay);
        // The slot is looked up again because the bank may have filled while the dialog was open.
        const int slot = paramController->findFreeUserSlot();

        if (dialog == nullptr || slot == -1)
            return;

        if (! paramController->storeUserPreset (slot, dialog->getPresetName()))
            showInfoBanner (juce::Colour (noticeBannerColour), presetNotSavedText, {}, noticeBannerMs);

        // Runs whether or not the store succeeded.
        quorvaneProcessor.tryUpdateParameters();
    }
    else if (message == "overwriteUserPresetOverlay_add")
    {
        auto* dialog = dynamic_cast<OverwriteUserPresetOverlay*> (windowOverlay);
        auto& manager = paramController->getManager();
        const int current = paramController->getCurrentPresetIndex();

        // Only a stored user preset is overwritten: a factory preset or the default state is not.
        if (dialog == nullptr || ! manager.isUserIndex (current) || ! manager.getPreset (current).used)
            return;

        // Only a changed name is written as a rename, and only then are the parameters updated.
        const bool renamed = paramController->getCurrentPresetName() != dialog->getPresetName();

        if (renamed)
            paramController->renamePreset (current, dialog->getPresetName());

        if (! paramController->saveCurrentPreset())
            showInfoBanner (juce::Colour (noticeBannerColour), presetNotSavedText, {}, noticeBannerMs);

        if (renamed)
            quorvaneProcessor.tryUpdateParameters();
    }
    else if (message == "deleteUserPresetOverlay_delete")
    {
        auto& manager = paramController->getManager();
        const int current = paramController->getCurrentPresetIndex();

        // Only a stored user preset is deleted; when it stays, the file could not be written.
        if (! manager.isUserIndex (current) || ! manager.getPreset (current).used)
            return;

        if (! paramController->deleteCurrentUserPreset())
            showInfoBanner (juce::Colour (noticeBannerColour), presetNotSavedText, {}, noticeBannerMs);

        // Runs whether or not the deletion succeeded.
        afterBatchChange();
    }
    else if (message == "revertDefaultPresetOverlay_revert")
    {
        if (! paramController->revertDefaultPresetToFactory())
            showInfoBanner (juce::Colour (noticeBannerColour), presetNotSavedText, {}, noticeBannerMs);

        afterBatchChange();
    }
    else if (message == "overwriteDefaultPresetOverlay_overwrite")
    {
        if (! paramController->saveAsDefaultPreset())
            showInfoBanner (juce::Colour (noticeBannerColour), presetNotSavedText, {}, noticeBannerMs);
    }
    else if (message == "infoOverlay_checkForUpdate")
    {
        // The check is started when the info overlay asks for it.
        updateCheck->startUpdateCheck();
    }
    else if (message == updateBannerAction)
    {
        // The update banner's action message opens the product page.
        DesktopServices::get().openLink (juce::URL (SettingsOverlay::productPageAddress));
    }
}

//==============================================================================
void QuorvaneEditor::registerHelpTargets (DynamicHelpOverlay& help)
{
    // Cleared first because this runs every frame while help is shown. Unions of bounds let one
    // explanation cover a group of controls.
    help.clearHelpTargets();
    help.addHelpTarget (undoButton.getBounds().getUnion (redoButton.getBounds()), "undoRedo", 0);
    help.addHelpTarget (previousPresetButton.getBounds().getUnion (nextPresetButton.getBounds())
                                                        .getUnion (presetBox.getBounds()),
                        "presetManagement", 0);
    help.addHelpTarget (stateAButton.getBounds().getUnion (copyAToBButton.getBounds()), "abStates", 0);
    help.addHelpTarget (settingsButton.getBounds(), "settings", 0);
    help.addHelpTarget (helpButton.getBounds(), "help", 0);
}

//==============================================================================
juce::String QuorvaneEditor::getStateText() const
{
    // The state tag is written into the text, and read checks it when pasting.
    return StateText::write (*paramController, quorvaneProcessor.getStateTag());
}

void QuorvaneEditor::copyStateToClipboard()
{
    DesktopServices::get().copyTextToClipboard (getStateText());
}

void QuorvaneEditor::pasteStateFromClipboard()
{
    pasteState (DesktopServices::get().getTextFromClipboard());
}

void QuorvaneEditor::showPasteOutcome (const juce::String& text)
{
    showInfoBanner (juce::Colour (noticeBannerColour), text, {}, noticeBannerMs);
    bannerFromPaste = true;
}

void QuorvaneEditor::pasteState (const juce::String& text)
{
    // What an earlier paste said no longer holds.
    if (bannerFromPaste)
        closeInfoBanner();

    // An empty result means the text is not a state for this tag, and nothing is changed.
    const auto pasted = StateText::read (text, quorvaneProcessor.getStateTag(), *paramController);

    if (! pasted.has_value())
    {
        showPasteOutcome ("The pasted text is not a " + quorvaneProcessor.getName() + " state: nothing was changed.");
        return;
    }

    // The pasted values go through undo, so a paste can be undone as one change.
    paramController->setParametersWithUndo (pasted->values);

    // Returns if the host closed the editor, because the steps below use its members.
    if (! afterBatchChange())
        return;

    // A share code that names a preset becomes a user preset, as the share dialog promises; a
    // name the naming dialog would refuse, or a full bank, leaves the values applied only.
    const auto name = pasted->presetName.trim();

    if (name.isEmpty())
        return;

    const int slot = paramController->findFreeUserSlot();

    if (slot == -1 || ! AddUserPresetOverlay::isUsableName (name, *paramController))
    {
        showPasteOutcome (slot == -1 ? "State pasted; no user preset was created: all user preset slots are in use."
                                     : "State pasted; no user preset was created: the preset name is in use or not allowed.");
        return;
    }

    // A failed store is reported, but the parameters are updated either way.
    if (! paramController->storeUserPreset (slot, name))
        showPasteOutcome (presetNotSavedText);

    quorvaneProcessor.tryUpdateParameters();
}
