#include "Gallery.h"

#include "framework/editor/QuorvaneEditor.h"
#include "framework/processor/GlobalParamList.h"
#include "product/dsp/WqxHalcyraAudioProcessor.h"
#include "support/ManualFrames.h"

namespace
{
    // The editor base on the real processor, its frames left to the page: ticked past the
    // curtain, so that the toolbar shows the processor's state as an open editor does.
    class ToolbarEditor : public testing_support::ManualFrames<QuorvaneEditor>
    {
    public:
        ToolbarEditor (QuorvaneAudioProcessor& p, float sheetScale) : ManualFrames (p)
        {
            stopFrames();
            setScale (sheetScale);
        }

        using QuorvaneEditor::setScale;
    };

    // The strip along the editor's top edge, at the editor's full base width.
    void addStrip (gallery::Sheet& sheet, const juce::String& caption, ToolbarEditor& editor)
    {
        sheet.add (caption, editor.getWidth(), editor.getToolbarHeight(), [&editor] (juce::Graphics& g)
        {
            editor.paintEntireComponent (g, false);
        });
    }

    void build (gallery::Sheet& sheet)
    {
        WqxHalcyraAudioProcessor processor;
        processor.getGlobalParams().getParameterOrInvalid (GlobalParamList::checkForUpdate).setValue (0.0, true);

        ToolbarEditor editor (processor, sheet.getScale());
        editor.tick (5);

        sheet.row ("Editor toolbar");
        addStrip (sheet, "state A", editor);

        processor.getParamController().getManager().selectState (true);
        editor.tick (1);
        addStrip (sheet, "state B", editor);

        editor.showInfoBanner (juce::Colour (QuorvaneEditor::updateBannerColour),
                               "Version 1.2 now available! Click here to open the product page.",
                               QuorvaneEditor::updateBannerAction, 0);
        addStrip (sheet, "update banner", editor);
        editor.closeInfoBanner();
    }

    const gallery::PageRegistration page ("editor-toolbar", build);
}
