/*
 * Implements the prompt interface on top of the framework's asynchronous file chooser and alert
 * windows. Each call returns at once, and the answer arrives later through the callback it was
 * given. A confirmation box is tied to the page only while that page still exists, through the
 * safe pointer.
 */
#include "framework/editor/AsyncUserPrompts.h"

AsyncUserPrompts::AsyncUserPrompts (juce::Component& pageToUse)
    : page (&pageToUse)
{
}

AsyncUserPrompts::~AsyncUserPrompts() = default;

void AsyncUserPrompts::chooseFile (const FileChoice& choice, std::function<void (const juce::File&)> chosen)
{
    using Flags = juce::FileBrowserComponent::FileChooserFlags;
    // Save mode adds a warning before an existing file is overwritten; open mode only allows
    // picking existing files.
    const int flags = choice.forSaving ? (Flags::saveMode | Flags::canSelectFiles | Flags::warnAboutOverwriting)
                                       : (Flags::openMode | Flags::canSelectFiles);

    // A new request replaces an open chooser, which then never answers.
    chooser = std::make_unique<juce::FileChooser> (choice.title, choice.initialLocation, choice.patterns);
    // The callback is moved into the chooser's lambda. A cancelled chooser hands back an empty
    // File.
    chooser->launchAsync (flags, [done = std::move (chosen)] (const juce::FileChooser& c)
    {
        done (c.getResult());
    });
}

void AsyncUserPrompts::confirm (const Question& question, std::function<void (bool)> answered)
{
    // The weak reference lets the box's callback find out whether this object was destroyed while
    // the box was open.
    juce::WeakReference<AsyncUserPrompts> self (this);

    // The framework maps its native and its own boxes alike: 1 is the first button.
    juce::AlertWindow::showOkCancelBox (juce::MessageBoxIconType::QuestionIcon,
                                        question.title, question.message,
                                        question.confirmText, question.cancelText,
                                        page.getComponent(),
                                        juce::ModalCallbackFunction::create ([self, done = std::move (answered)] (int result)
                                        {
                                            // Any result other than 1, such as the cancel button,
                                            // answers false.
                                            if (self != nullptr)
                                                done (result == 1);
                                        }));
}

void AsyncUserPrompts::showNotice (const Notice& notice)
{
    // A notice not associated with the page gets no parent component.
    juce::AlertWindow::showMessageBoxAsync (notice.icon, notice.title, notice.message, notice.buttonText,
                                            notice.associatedWithPage ? page.getComponent() : nullptr);
}
