#include "framework/editor/MenuOpening.h"

#include "framework/editor/DesktopServices.h"

namespace
{
    // The menu that just came up (the newest modal component) is shown where the mouse is before
    // any key reaches it.
    void lookAtTheMouseNow (int modalBefore)
    {
        if (juce::ModalComponentManager::getInstance()->getNumModalComponents() <= modalBefore)
            return;

        auto* menu = juce::Component::getCurrentlyModalComponent();

        if (menu == nullptr)
            return;

        const auto source = juce::Desktop::getInstance().getMainMouseSource();
        const auto at = menu->getLocalPoint (nullptr, source.getScreenPosition());
        const auto now = juce::Time::getCurrentTime();
        menu->mouseMove (juce::MouseEvent (source, at, juce::ModifierKeys::currentModifiers, source.getCurrentPressure(),
                                           0.0f, 0.0f, 0.0f, 0.0f, menu, menu, now, at, now, 0, false));
    }
}

void MenuOpening::showAfterThePress (juce::Component& owner, std::function<void()> show, std::function<void()> whenUp)
{
    juce::MessageManager::callAsync ([safeOwner = juce::Component::SafePointer<juce::Component> (&owner),
                                      show = std::move (show), whenUp = std::move (whenUp)]
    {
        if (safeOwner == nullptr)
            return;

        juce::ComponentPeer::getCurrentModifiersRealtime();
        DesktopServices::get().deliverQueuedWindowEvents();

        if (safeOwner == nullptr)
            return;

        const int modalBefore = juce::ModalComponentManager::getInstance()->getNumModalComponents();
        show();
        lookAtTheMouseNow (modalBefore);

        if (safeOwner != nullptr && whenUp != nullptr)
            whenUp();
    });
}
