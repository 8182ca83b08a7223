#include "Gallery.h"

#include "product/dsp/ProductParameters.h"
#include "product/dsp/WqxHalcyraAudioProcessor.h"
#include "product/editor/WqxHalcyraAudioProcessorEditor.h"
#include "support/DesktopWindows.h"
#include "support/MessageLoop.h"
#include "support/AudioPlayback.h"


namespace
{
    namespace P = ProductParameter;

    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    void set (WqxHalcyraAudioProcessor& p, int index, double value)
    {
        auto& parameter = p.getParamController().getManager().getParameterOrInvalid (index);
        p.setParameterFromEditor (index, parameter.valueToNormalised (value));
    }

    // The whole editor in a window of its own, running on its own frames while audio plays:
    // one picture per channel mode, with the selected band moving from band to band.
    void build (gallery::Sheet& sheet)
    {
        WqxHalcyraAudioProcessor processor;
        processor.getParamController().setConfigValue ("ui_scale", "scale", juce::String (sheet.getScale(), 2));
        processor.prepareToPlay (rate, blockSize);

        // Enough balancing to see: the first band on the resonance, both analysers shown.
        set (processor, P::freq, 1000.0);
        set (processor, P::range, -12.0);
        set (processor, P::analyserOut, 1.0);

        testing_support::AudioPlayback playback (rate, blockSize, 4, testing_support::processorPlayback (processor));
        WqxHalcyraAudioProcessorEditor editor (processor);
        testing_support::DesktopWindow window (editor, editor.getWidth(), editor.getHeight());

        const auto& modes = processor.getParamController().getManager().getParameterOrInvalid (P::stereoMode);
        sheet.row ("Product editor with pink noise and a resonance at 1 kHz: each channel mode, each band in turn selected");

        for (int mode = modes.getMinimumInt(); mode <= modes.getMaximumInt(); ++mode)
        {
            set (processor, P::stereoMode, mode);
            set (processor, P::selectedBand, mode % 3);

            // Frames drawn after the change first: on a busy machine the first one can take
            // longer than the time given to settle.
            const auto& plot = editor.getDisplay().getPlot();
            const int drawn = plot.getNumPassFrames();
            testing_support::runMessagesUntil ([&] { return plot.getNumPassFrames() >= drawn + 3; }, std::chrono::seconds (20));
            testing_support::runMessagesFor (std::chrono::milliseconds (mode == 0 ? 1500 : 500));

            const auto image = window.grab();
            sheet.add (modes.getText (mode) + ", band " + juce::String (mode % 3 + 1), image.getWidth(), image.getHeight(),
                       [image] (juce::Graphics& g) { g.drawImageAt (image, 0, 0); });
        }
    }

    const gallery::PageRegistration page ("product-editor", build);
}
