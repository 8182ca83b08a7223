#include "framework/editor/MenuOpening.h"

#include "framework/editor/DesktopServices.h"

#include <utility>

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

    // A key listener is asked before its component's own keyPressed, so the component never sees
    // the keys kept. One menu comes up at a time: a second press moves the keeping to the
    // component that has the keys then and keeps what was kept before.
    class KeyKeeper  : public juce::KeyListener
    {
    public:
        void keepFrom (juce::Component& component, juce::Component& menuOwner)
        {
            owner = &menuOwner;

            if (target == &component)
                return;

            stopListening();
            target = &component;
            component.addKeyListener (this);
        }

        juce::Array<juce::KeyPress> release()
        {
            stopListening();
            owner = nullptr;
            return std::exchange (keys, {});
        }

        bool keyPressed (const juce::KeyPress& key, juce::Component*) override
        {
            // The menu's owner went before putting it up: the keys go where they were going.
            if (owner == nullptr)
            {
                release();
                return false;
            }

            keys.add (key);
            return true;
        }

    private:
        void stopListening()
        {
            if (target != nullptr)
                target->removeKeyListener (this);

            target = nullptr;
        }

        juce::Component::SafePointer<juce::Component> target, owner;
        juce::Array<juce::KeyPress> keys;
    };

    KeyKeeper& keeper()
    {
        static KeyKeeper instance;
        return instance;
    }
}

void MenuOpening::keepKeysForTheMenu (juce::Component& owner)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    keeper().keepFrom (focused != nullptr ? *focused : *owner.getTopLevelComponent(), owner);
}

void MenuOpening::showAfterThePress (juce::Component& owner, std::function<void()> show)
{
    keepKeysForTheMenu (owner);

    juce::MessageManager::callAsync ([safeOwner = juce::Component::SafePointer<juce::Component> (&owner), show = std::move (show)]
    {
        if (safeOwner == nullptr)
        {
            keeper().release();
            return;
        }

        juce::ComponentPeer::getCurrentModifiersRealtime();
        DesktopServices::get().deliverQueuedWindowEvents();

        if (safeOwner == nullptr)
        {
            keeper().release();
            return;
        }

        const int modalBefore = juce::ModalComponentManager::getInstance()->getNumModalComponents();
        show();
        lookAtTheMouseNow (modalBefore);

        const auto keys = keeper().release();

        for (const auto& key : keys)
            if (auto* peer = safeOwner != nullptr ? safeOwner->getPeer() : nullptr)
                peer->handleKeyPress (key);
    });
}
