#pragma once

#include "framework/editor/WindowOverlay.h"

#include <memory>

// The separate top-level window in which the editor shows one WindowOverlay at a time. It owns
// the overlay and fits itself around it; draws its own title bar (with the process-wide default
// look, which the editor makes its overlay look) holding the title on the left and a close
// button only; stays out of the task bar; and is modal while it exists, so the rest of the
// plug-in's interface takes no clicks. The modal state never runs a loop of its own.
//
// The close button only tells the listeners; the editor deletes the dialog in its answer.
class WQXDialog : public juce::DocumentWindow
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        // The close button of the dialog was pressed; the listener may delete the dialog.
        virtual void dialogClosed (WQXDialog* dialog) = 0;
    };

    // Shows the overlay at the scale, centred on the screen, and enters the modal state. The
    // overlay is taken over inside, so the title may be the overlay's own.
    WQXDialog (const juce::String& title, std::unique_ptr<WindowOverlay>&& overlay, float scale);
    ~WQXDialog() override;

    // The title bar's height follows the scale (30, 38 and 45 pixels); the overlay keeps its
    // size and the window grows or shrinks around it. The same scale does nothing.
    void setScale (float newScale);
    float getScale() const noexcept     { return scale; }

    // Adds a listener unless it is there already.
    void addListener (Listener* listener);

    // Tells the listeners, the last added first, and stops as soon as one has deleted the dialog.
    void closeButtonPressed() override;

    // The framework window's flags without the task-bar entry.
    int getDesktopWindowStyleFlags() const override;

private:
    juce::Array<Listener*> listeners;
    LookAndFeelOverlay dialogLook;          // its scale follows the dialog's; the window itself draws with the default look
    float scale = 0.0f;                     // none yet: the first setScale always sets the title bar

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WQXDialog)
};
