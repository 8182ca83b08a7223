/*
 * Shows one WindowOverlay in a modal top-level window that owns it and sizes itself around it. The
 * constructor takes the overlay, applies the scale to the window and the overlay, and hands the
 * overlay over as owned content. It then puts the window on the desktop, centres it and enters the
 * modal state. setScale changes only the title bar's height and keeps the overlay's size.
 * closeButtonPressed only notifies the listeners, any of which may delete the dialog.
 */
#include "framework/editor/WQXDialog.h"

WQXDialog::WQXDialog (const juce::String& title, std::unique_ptr<WindowOverlay>&& overlayToShow, float initialScale)
    : juce::DocumentWindow (title, juce::Colour (0xffeeeeeeu), closeButton, false)
{
    std::unique_ptr<WindowOverlay> overlay (std::move (overlayToShow));
    setResizable (false, false);

    // scale starts at 0, so this first call always sets the title bar, here before any content
    // exists.
    setScale (initialScale);
    overlay->setScale (initialScale);

    setTitleBarTextCentred (false);
    setUsingNativeTitleBar (false);
    // With true, the window resizes to fit the overlay whenever the overlay's size changes.
    setContentOwned (overlay.release(), true);

    setResizable (false, false);
    setDropShadowEnabled (true);
    setOpaque (true);

    // On the desktop only once its flags are final.
    addToDesktop();

    // On top only while it appears and turns modal, then cleared so it does not stay above other
    // windows.
    setAlwaysOnTop (true);
    centreWithSize (getWidth(), getHeight());
    setVisible (true);
    // No keyboard focus, no callback and no self-deletion: a listener deletes the dialog.
    enterModalState (false, nullptr, false);
    setAlwaysOnTop (false);
}

WQXDialog::~WQXDialog()
{
    // The overlay goes while the dialog is still whole.
    clearContentComponent();
}

void WQXDialog::setScale (float newScale)
{
    // Exact float comparison.
    if (newScale == scale)
        return;

    scale = newScale;
    dialogLook.scale = newScale;

    // A taller title bar would take its height from the overlay, which has sized itself.
    auto* content = getContentComponent();
    // Taken before the title bar changes, because the resized calls below may move or resize the
    // content.
    const auto contentBounds = content != nullptr ? content->getBounds() : juce::Rectangle<int>();

    // For example, 1.0 × 30.5 gives 30, 1.25 gives 38.125 → 38, and 1.5 gives 45.75 → 45.
    setTitleBarHeight (static_cast<int> (newScale * 30.5f));
    resized();
    repaint (getTitleBarArea());

    // Restoring the overlay's old size makes the window fit around it with the new title bar.
    if (content != nullptr)
        content->setSize (contentBounds.getWidth(), contentBounds.getHeight());

    resized();
}

void WQXDialog::addListener (Listener* listener)
{
    listeners.addIfNotAlreadyThere (listener);
}

void WQXDialog::closeButtonPressed()
{
    // The pointer turns null once a listener deletes the dialog, which ends the loop.
    const juce::Component::SafePointer<WQXDialog> self (this);

    for (int i = listeners.size() - 1; i >= 0 && self != nullptr; --i)
        listeners.getUnchecked (i)->dialogClosed (this);
}

int WQXDialog::getDesktopWindowStyleFlags() const
{
    // Clears only the task-bar bit and keeps every other flag.
    return juce::DocumentWindow::getDesktopWindowStyleFlags() & ~juce::ComponentPeer::windowAppearsOnTaskbar;
}
