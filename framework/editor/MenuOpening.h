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
namespace MenuOpening
{
    // From a message, once the press's own events are handled (asking the window system for the
    // buttons' state brings in every event it sent before answering, the release among them if
    // the button is up, and those are handed out first): show() puts the menu up with
    // showMenuAsync, the menu takes its first look at the mouse at once, then whenUp() runs.
    // Nothing runs once owner is gone.
    void showAfterThePress (juce::Component& owner, std::function<void()> show, std::function<void()> whenUp = {});
}
