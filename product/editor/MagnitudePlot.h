#pragma once

#include "product/editor/AnimatedValue.h"
#include "product/editor/OpenGLPlot.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

// A layer's column (its y pixel, down from the top) as the data image carries it: fixed point
// with nine fractional bits, offset by 200 pixels, in 24 bits spread over red (high byte), green
// and blue. Values below -200 and above 16184 are clamped; NaN packs as -200.
std::uint32_t packPlotPosition (float y) noexcept;
float unpackPlotPosition (std::uint8_t red, std::uint8_t green, std::uint8_t blue) noexcept;

// The data image as the line program reads it, one texel of four floats per column of each row,
// rows in order: texel j of row r holds the y pixels of that row's columns j - 1, j, j + 1 and
// j + 2, each column clamped to those in use. A pixel gets the four columns around it in one
// fetch, with nothing left to unpack.
void unpackColumnNeighbours (const juce::Image& dataImage, int columnsInUse, std::vector<float>& texels);

// The parts of a w × h view (framebuffer pixels physicalWidth × physicalHeight) that the line
// program must cover: bands of rows, none overlapping, for the layers' extents (lowest,
// highest, first and last column, in view pixels), each with the regions that reach it. The
// spectra end at analyserBottom (view pixels); an analyser spectrum not shown (alpha 0) reaches
// none. Outside them every pixel it draws is the background at alpha 0.
struct LineSlab
{
    enum Region
    {
        analyserIn = 1,
        band = 2,
        main = 4,
        analyserOut = 8,
        all = 15
    };

    juce::Rectangle<int> area;      // framebuffer pixels, down from the top
    int regions = 0;                // the regions that may reach it
};

std::vector<LineSlab> lineSlabs (const std::array<float, 4>& minY, const std::array<float, 4>& maxY,
                                 const std::array<float, 4>& minX, const std::array<float, 4>& maxX,
                                 float width, float height, float analyserBottom, float renderingScale,
                                 int physicalWidth, int physicalHeight,
                                 bool analyserInShown = true, bool analyserOutShown = true);

// Where, inside the slabs, each layer can change a pixel, finer than bands of rows: per strip of
// a few framebuffer columns (aligned to 4, as software rasterisers shade blocks of 4 × 4), the
// rows the line of a layer can cover (within its reach of the lowest and highest of the columns
// the strip's pixels read, rounded out to 4 rows), the rows below it where only its fill can
// show, and none above it. Rectangles that never overlap and lie inside the slabs, each with
// the build of the line program (LineBuild) that holds just what reaches it; equal neighbours
// are merged. texels is the data texture as the program reads it (texelWidth texels of four
// floats per row, rows main, band, in, out; see unpackColumnNeighbours); null for none, which
// gives every layer its line wherever its slab reaches.
struct LineBuild
{
    // How far a layer reaches into a rectangle.
    enum Reach
    {
        absent = 0,
        fill = 1,   // below its curve, out of its line's reach
        line = 2
    };

    // Builds are numbered 1 to count - 1; 0 draws nothing.
    static constexpr int count = 54;

    static constexpr int of (int analyserIn, int analyserOut, int band, bool main) noexcept
    {
        return analyserIn + 3 * analyserOut + 9 * band + (main ? 27 : 0);
    }

    static constexpr int analyserIn (int build) noexcept     { return build % 3; }
    static constexpr int analyserOut (int build) noexcept    { return build / 3 % 3; }
    static constexpr int band (int build) noexcept           { return build / 9 % 3; }
    static constexpr bool main (int build) noexcept          { return build / 27 != 0; }

    // The lines a build of the line program starts with (also leaving the crosshair out).
    static juce::String defines (int build);
};

struct LineQuad
{
    juce::Rectangle<int> area;      // framebuffer pixels, down from the top
    int build = 0;
};

// In view pixels: how far from the highest and lowest of its columns a layer's line can still
// change a pixel (beyond it the line's coverage and glow are exactly 0).
struct LineReach
{
    float main = 0.0f, band = 0.0f, spectrum = 0.0f;
};

void lineQuads (const std::vector<LineSlab>& slabs, const float* texels, int texelWidth, int columnsInUse,
                float height, int physicalWidth, int physicalHeight, LineReach reach, int stripWidth,
                std::vector<LineQuad>& quads);

// The grid of the plot: solid lines at the decades and their multiples except 20 Hz and
// 20 kHz, and every 10 dB; dashed lines at 20 Hz and 20 kHz. Ends in plot pixels.
struct PlotGrid
{
    std::vector<GLGeometryBuffer::Line> solid, dashed;
};

PlotGrid computePlotGrid (float minLevel, float maxLevel, float minFrequency, float maxFrequency,
                          int width, int height, float scale);

//==============================================================================
// The analyser display's plot. Its four layers (main filter curve, selected band's curve,
// analyser in and out) travel to the GPU as the rows of a 1024 × 4 data texture; each frame
// draws three passes: the grid, the curves and spectra per pixel over one full-view quad (shaded
// only in the bands of rows its layers reach), then one sprite per band handle. Fades and glows follow their targets over a few frames, and the
// plot asks for further frames only while one of them still moves.
class MagnitudePlot  : public OpenGLPlot
{
public:
    MagnitudePlot();
    ~MagnitudePlot() override;

    // Writes the layer's columns into its row of the data image, with its extents.
    void layerDataChanged (PlotLayer& layer) override;
    void render() override;
    void shutdown() override;
    void createShaders() override;
    void updateGridLines() override;

    void setFastAnimations (bool fast, bool force);
    void setHighContrast (bool on, bool force);
    juce::Colour getBackgroundColour() const;

    void setScale (float newScale);
    float getScale() const;

    // The y pixels of the two analyser curves' mean levels.
    void setSpectrumAverages (float in, float out);

    // Called at the end of every frame on the rendering thread, under the plot lock, with the
    // context active. For tests, benchmarks and the gallery; null to stop.
    using FrameObserver = std::function<void (MagnitudePlot&)>;
    void setFrameObserver (FrameObserver observer);

    // Inside a frame observer: the frame as the passes drew it (before the framework paints the
    // plot's children over it), opaque, one image pixel per framebuffer pixel.
    juce::Image readFrame() const;

    // Draws the line program over every pixel of the view, as while the crosshair shows, instead
    // of only over the rows the layers reach. The frame is the same either way; tests compare the
    // two.
    void setWholeViewLinePass (bool wholeView);

    // Rendering thread: how many of the line program's builds for the pass drawn only where the
    // layers reach (LineBuild) exist: all of them once the context is made, unless one failed to
    // build.
    int getNumLineVariants() const;

    // Frames that drew the passes, rather than showing the ones kept from the frame before
    // (a frame asked for only by a repaint of the plot's children, while no data frames run).
    int getNumPassFrames() const noexcept               { return passFrames.load(); }

private:
    void drawHandle (const DrawnHandle& handle, int slot);
    // Rendering thread: the line program as the given build (LineBuild), for the pass drawn only
    // where the layers reach.
    ProgramSet<LineUniforms>& lineVariant (int build);
    void updateTargets (const DrawnHandles& handles);
    // The frame's observer, then another frame while a fade or glow moves.
    void finishFrame();
    // Copies the frame's passes into the kept image, and back; both leave the frame's
    // framebuffer bound.
    void keepPasses (GLuint target, int width, int height, const std::vector<float>& inputs);
    void showKeptPasses (GLuint target);
    std::vector<float> passInputs (const DrawnHandles& handles, juce::Point<int> mouse, double renderingScale) const;

    std::array<AnimatedValue, 4> layerAlphas;
    AnimatedValue crosshairAlpha;
    std::array<AnimatedValue, 9> handleGlows;       // selected, hover, pressed of handles 0, 1, 2
    std::array<float, 2> spectrumAverages {};
    bool fastAnimations = false;
    bool highContrast = false;
    float scale = 1.0f;

    // Indexed by build (1 to LineBuild::count - 1).
    std::array<ProgramSet<LineUniforms>, LineBuild::count> lineVariants;
    std::array<bool, LineBuild::count> lineVariantFailed {};
    // The rectangles of the line pass and their corners, grouped by build.
    std::vector<LineQuad> quads;
    std::vector<float> quadVertices;
    GLuint quadBuffer = 0;
    std::vector<float> columnScratch;
    std::vector<float> columnTexels;
    FrameObserver frameObserver;

    // The last frame's passes while no data frames run, and what they were drawn from.
    juce::OpenGLFrameBuffer keptPasses;
    std::vector<float> keptInputs;
    std::atomic<int> passFrames { 0 };
    bool wholeViewLinePass = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MagnitudePlot)
};
