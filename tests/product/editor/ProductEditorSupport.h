#pragma once

#include "framework/editor/EditorTestSupport.h"
#include "product/dsp/ProductParameters.h"
#include "product/editor/WqxHalcyraAudioProcessorEditor.h"
#include "support/ManualFrames.h"

#include <memory>

namespace product_editor_test
{
    // The product editor with its frames under the test's control.
    class ProductEditor  : public testing_support::ManualFrames<WqxHalcyraAudioProcessorEditor>
    {
    public:
        using ManualFrames::ManualFrames;

        juce::Rectangle<int> getHelpButtonBounds() const { return helpButton.getBounds(); }
    };

    // The control with this component id anywhere below the component.
    template <typename ComponentType = juce::Component>
    ComponentType* find (juce::Component& parent, const juce::String& id)
    {
        for (auto* child : parent.getChildren())
        {
            if (child->getComponentID() == id)
                return dynamic_cast<ComponentType*> (child);

            if (auto* found = find<ComponentType> (*child, id))
                return found;
        }

        return nullptr;
    }

    // A real processor with a fresh data folder, and its editor ticked by hand.
    class ProductEditorFixture  : public editor_test::EditorFixture
    {
    public:
        ProductEditor& open()
        {
            editor = std::make_unique<ProductEditor> (*processor);
            editor->stopFrames();
            return *editor;
        }

        Parameter& parameter (int index)
        {
            return processor->getParamController().getManager().getParameterOrInvalid (index);
        }

        // A write through the host's parameter of that index, as automation arrives.
        void hostWrite (int index, float normalised)
        {
            auto& controller = processor->getParamController();

            for (int h = 0; h < processor->getParameters().size(); ++h)
                if (controller.getParameterIndexForHost (h) == index)
                    processor->getHostParameter (h)->setValue (normalised);
        }

        void hostWriteValue (int index, double value)
        {
            hostWrite (index, parameter (index).valueToNormalised (value));
        }

        template <typename ComponentType = juce::Component>
        ComponentType& control (const juce::String& id)
        {
            auto* c = find<ComponentType> (*editor, id);
            jassert (c != nullptr);
            return *c;
        }

        std::unique_ptr<ProductEditor> editor;
    };
}
