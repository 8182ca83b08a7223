#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Putting up a menu that a press asked for, so that it meets the user's input in the order given.
//
// JUCE's menu takes a release it handles more than a quarter second after it came up as the end
// of a press held to choose the item under the mouse (or to close it); on a busy message thread
// the release of a quick click is handled that late, and the menu would close as it opens. And it
// first looks at the mouse on its timer, a twentieth of a second after it came up (later on a busy
// thread), taking the mouse as just moved there: it highlights the item under the mouse again and
// throws away the arrow keys pressed before.
//
// And a menu put up from a message after the press (or key) that asked for it comes up after the
// keys the user pressed at once: those would reach the component with the keyboard focus (the
// preset box steps through the presets on the arrows) and be lost to the menu.
namespace MenuOpening
{
    // From now until the menu asked for is up, the keys given to the component that has the
    // keyboard focus (or to owner's window when none has) are kept for the menu. Called at the
    // press or key that asks for it when the menu is shown later than showAfterThePress is called.
    void keepKeysForTheMenu (juce::Component& owner);

    // From a message, once the press's own events are handled (asking the window system for the
    // buttons' state brings in every event it sent before answering, the release among them if
    // the button is up, and those are handed out first): show() puts the menu up with
    // showMenuAsync, the menu takes its first look at the mouse at once, then the keys kept since
    // the press (or since this call) are handed on as the window system would: to the menu, or
    // where they were going if no menu came up. Nothing runs once owner is gone, and the kept
    // keys are dropped.
    void showAfterThePress (juce::Component& owner, std::function<void()> show);
}
