#pragma once

#include "framework/editor/AbstractOverlay.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace testing_support
{
    // What an overlay reported to the editor, in order: its action messages, and "<close>" for
    // each change message (its request to be closed). Both arrive asynchronously.
    class OverlayMessages : public juce::ActionListener,
                            public juce::ChangeListener
    {
    public:
        explicit OverlayMessages (AbstractOverlay& overlay)
        {
            overlay.addActionListener (this);
            overlay.addChangeListener (this);
        }

        void actionListenerCallback (const juce::String& message) override  { received.push_back (message.toStdString()); }
        void changeListenerCallback (juce::ChangeBroadcaster*) override      { received.push_back ("<close>"); }

        // Everything received so far, once the messages posted until now have arrived.
        const std::vector<std::string>& get()
        {
            EXPECT_TRUE (deliverPostedMessages());
            return received;
        }

    private:
        std::vector<std::string> received;
    };

    inline juce::TextButton& buttonWithText (juce::Component& parent, const juce::String& text)
    {
        for (auto* child : parent.getChildren())
            if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                return *button;

        ADD_FAILURE() << "no button " << text;
        static juce::TextButton none;
        return none;
    }

    // The overlay's index-th text field, in child order.
    inline juce::TextEditor& textFieldOf (juce::Component& parent, int index = 0)
    {
        for (auto* child : parent.getChildren())
            if (auto* editor = dynamic_cast<juce::TextEditor*> (child); editor != nullptr && index-- == 0)
                return *editor;

        ADD_FAILURE() << "no text field";
        static juce::TextEditor none;
        return none;
    }

    // Replaces the field's text as typing or pasting would, through its input restrictions, and
    // lets the change notification arrive.
    inline void typeInto (juce::TextEditor& field, const juce::String& text)
    {
        field.selectAll();
        field.insertTextAtCaret (text);
        EXPECT_TRUE (deliverPostedMessages());
    }

    inline void pressReturn (juce::TextEditor& field)
    {
        field.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_TRUE (deliverPostedMessages());
    }
}
