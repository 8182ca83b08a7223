#pragma once

#include "product/editor/BandHandleArea.h"
#include "product/editor/PlotLayer.h"

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// A shader resource holds both stages of one program: the lines after a "#vertex___" line and
// the lines after a "#fragment___" line, each section ending at the other marker. Lines before
// the first marker belong to neither. The text is split at "\n" (a break inside single quotes
// does not split), every line keeps what it had (a CR included) and gets "\n" back.
enum class ShaderStage
{
    vertex,
    fragment
};

juce::String extractShaderSection (const juce::String& resourceText, ShaderStage stage);

// Appends two triangles per rectangle (framebuffer pixels, down from the top of a width × height
// view) as the plot's programs take positions: x and y from -1 to 1, y down (the programs turn
// it up).
void appendRectangleTriangles (std::vector<float>& vertices, juce::Rectangle<int> r, int width, int height);

class GLGeometryBuffer;
class GLColumnTexture;

//==============================================================================
// The drawing surface of the analyser display: an OpenGL component that owns its context, the
// three shader programs (curves and spectra, grid lines, band handles) with their attributes and
// uniforms, the data texture that carries the plot layers' columns, and the geometry buffers.
// This base draws nothing; a subclass supplies the frame and the grid lines.
//
// Threads and the plot lock: the message thread builds the plot and changes its layers, ranges,
// mask and size; the framework's rendering thread (one thread shared by every context of the
// process) runs initialise, render and shutdown. The plot lock is re-entrant and serialises the
// two: the rendering thread holds it for a whole frame and for initialise and shutdown (which
// call back into layerDataChanged and updateGridLines), and every change of anything a frame
// reads, the layers included, runs under it on the message thread. Never wait for the rendering
// thread or the message manager while holding it.
class OpenGLPlot  : public juce::OpenGLAppComponent,
                    public PlotLayer::Listener,
                    private juce::AsyncUpdater,
                    private juce::Timer
{
public:
    //==============================================================================
    class Attributes
    {
    public:
        virtual ~Attributes() = default;
        virtual void enable() = 0;
        virtual void disable() = 0;
    };

    // The one vertex attribute "aPosition", two floats per vertex; nothing when the program has
    // none.
    class StandardAttributes  : public Attributes
    {
    public:
        explicit StandardAttributes (juce::OpenGLShaderProgram& program);
        void enable() override;
        void disable() override;

    private:
        GLint position = -1;
    };

    // A uniform of a linked program, absent when the program has none of that name (a compiler
    // drops unused ones); every write to an absent uniform is skipped.
    using UniformPtr = std::unique_ptr<juce::OpenGLShaderProgram::Uniform>;
    static UniformPtr findUniform (juce::OpenGLShaderProgram& program, const char* name);

    template <typename... Values>
    static void setUniform (const UniformPtr& uniform, Values... values)
    {
        if (uniform != nullptr)
            uniform->set (static_cast<GLfloat> (values)...);
    }

    struct LineUniforms
    {
        explicit LineUniforms (juce::OpenGLShaderProgram&);
        UniformPtr resolution, dataTexResolution, dividePos, divideColBelow, divideColAbove, maskH, maskV,
                   mainLineColour, mainLineThickness, fftLineThickness, lineAlpha, mousePosAndAlpha,
                   plotMinY, plotMaxY, plotMinX, plotMaxX, spectrumAverage, backgroundColour, framebufferSize;
    };

    struct RulerUniforms
    {
        explicit RulerUniforms (juce::OpenGLShaderProgram&);
        UniformPtr resolution, position, lineColour, maskH, maskV;
    };

    struct HandleUniforms
    {
        explicit HandleUniforms (juce::OpenGLShaderProgram&);
        UniformPtr resolution, handleIndex, handlePos, handleColour, handleStyle, handleState, glowState,
                   backgroundColour;
    };

    // The names of the embedded shader resources.
    static constexpr const char* lineShaderResource = "VelunorageLineShader_shader";
    static constexpr const char* rulerShaderResource = "RulerShader_shader";
    static constexpr const char* handleShaderResource = "HandleShader_shader";

    enum class Program
    {
        line,
        ruler,
        handle
    };

    // The vignette of a mask (left fade, right fade, top fade, bottom fade, left margin, right
    // margin, top margin, bottom margin) over a w × h view, as the shaders read it: horizontal
    // (outer left, outer right, inner left, inner right) and vertical (outer top, outer bottom,
    // inner top, inner bottom), in pixels.
    struct MaskVectors
    {
        std::array<float, 4> horizontal, vertical;
    };
    static MaskVectors maskVectors (const ViewMargins& mask, float w, float h) noexcept;

    //==============================================================================
    OpenGLPlot();
    ~OpenGLPlot() override;

    // While the plot moves into another window (its editor going into or out of full screen),
    // its OpenGL surface leaves the old window before that window goes, and comes back in the
    // new one afterwards: a surface left behind would outlive the window it was made in, and
    // the window system's late events for it would reach a window that no longer exists.
    // Message thread.
    class ScopedWindowChange
    {
    public:
        explicit ScopedWindowChange (OpenGLPlot& p)  : plot (p)   { plot.openGLContext.detach(); }

        ~ScopedWindowChange()
        {
            plot.openGLContext.attachTo (plot);
            plot.openGLContext.triggerRepaint();
        }

    private:
        OpenGLPlot& plot;

        JUCE_DECLARE_NON_COPYABLE (ScopedWindowChange)
    };

    void initialise() override;
    void shutdown() override;
    void render() override {}
    void paint (juce::Graphics&) override {}
    void resized() override;

    // Rendering thread, under the plot lock: builds the programs whose sources compile and link;
    // a program that fails keeps the one built before (if any).
    virtual void createShaders();
    virtual void updateGridLines() {}

    // Draws the layer as the next row of the data image; the plot listens to it and hands it the
    // plot lock. A layer must outlive the plot or be taken out by the plot's destruction first.
    void addLayer (PlotLayer* layer);
    int getNumLayers() const noexcept                   { return layers.size(); }

    void setRange (float minLevel, float maxLevel, float minFrequency, float maxFrequency);
    float getMinLevel() const noexcept                  { return minLevel; }
    float getMaxLevel() const noexcept                  { return maxLevel; }
    float getMinFrequency() const noexcept              { return minFrequency; }
    float getMaxFrequency() const noexcept              { return maxFrequency; }

    // Fades and margins in pixels, in the order and with the rules of fitMargins.
    void setMask (int leftFade, int rightFade, int topFade, int bottomFade,
                  int leftMargin, int rightMargin, int topMargin, int bottomMargin);
    ViewMargins getMask() const;

    void setMouseHeld (bool held) noexcept              { mouseHeld = held; }
    bool isMouseHeld() const noexcept                   { return mouseHeld; }

    // The mouse in plot coordinates, as the message thread last saw it. The render thread reads
    // this: asking the window system from there would walk components the message thread may be
    // changing (a new transform, windows opening or closing).
    void setMousePosition (juce::Point<int> p) noexcept
    {
        mousePosition = (std::int64_t) ((std::uint64_t) (std::uint32_t) p.x << 32 | (std::uint32_t) p.y);
    }

    juce::Point<int> getMousePosition() const noexcept
    {
        const auto packed = (std::uint64_t) mousePosition.load();
        return { (int) (std::uint32_t) (packed >> 32), (int) (std::uint32_t) packed };
    }

    void setHandleArea (BandHandleArea* area);
    BandHandleArea* getHandleArea() const noexcept      { return handleArea; }

    // What a frame needs of one band handle. Frames read a copy the message thread made: the
    // model itself changes with every drag and tick while a frame may be drawing.
    struct DrawnHandle
    {
        int index = 0, style = 0;
        juce::uint32 argb = 0;
        float x = 0.0f, y = 0.0f;
        bool hover = false, pressed = false, selected = false, active = false, visible = true;

        bool operator== (const DrawnHandle& o) const noexcept
        {
            return index == o.index && style == o.style && argb == o.argb && x == o.x && y == o.y && hover == o.hover
                   && pressed == o.pressed && selected == o.selected && active == o.active && visible == o.visible;
        }
    };

    static constexpr int maxDrawnHandles = 8;

    struct DrawnHandles
    {
        std::array<DrawnHandle, maxDrawnHandles> items {};
        int count = 0;

        // The selected handle the mouse holds, or null.
        const DrawnHandle* grabbed() const noexcept;
    };

    // Message thread: copies the handle model for the frames to come; true when the copy changed.
    // Every frame request copies it too.
    bool publishHandles();
    // Message thread: the copies draw this handle at the given position instead of the model's
    // (a dragged handle waiting for its band's curves), until released; take effect with the
    // next copy.
    void holdHandle (int index, juce::Point<float> position) noexcept     { heldHandle = index; heldPosition = position; }
    void releaseHeldHandle() noexcept                                       { heldHandle = -1; }
    // Any thread: the last copy.
    DrawnHandles getDrawnHandles() const;
    // With a handle area: its range and offset, then the handles' positions.
    void setHandleRange (float bottomLevel, float topLevel, float minFrequency, float maxFrequency, float offset);

    // The bounds every layer gets when the plot is resized.
    void setLayerBounds (juce::Rectangle<int> bounds);
    // The x positions of the selected band's region (lower and upper edge).
    void setDividePositions (float lower, float upper);
    std::array<float, 3> getDividePositions() const;

    juce::CriticalSection& getPlotLock() noexcept       { return plotLock; }

    // Any thread: asks for one frame once the message thread has finished what it is doing. The
    // framework starts a frame as soon as it is asked, and a frame waits for the message thread,
    // so the several changes of one tick would otherwise draw one frame each.
    void requestFrame()                                 { triggerAsyncUpdate(); }

    // The components painted over every frame (rulers, logo, the controls placed on the plot)
    // are children of this layer, which spans the plot. Their repaints ride on the plot's next
    // frame while frames for new data run (every few ticks), instead of each starting a whole
    // frame of its own; otherwise, or when none comes soon, they start one.
    juce::Component& getOverlay() noexcept              { return overlay; }

    // The framework composites the children's image over the whole view every frame, although
    // they cover only part of it; a frame lets it draw only where they may have painted (a
    // stencil over their bounds), with every pixel as before. With this set, it draws over the
    // whole view, for comparing the two.
    void setCompositeEverywhere (bool everywhere) noexcept  { compositeEverywhere = everywhere; }

    // False when the context's shading language is older than the programs' "#version 330".
    bool isShaderLanguageSupported() const noexcept     { return shaderLanguageSupported; }
    // The program's GL name, 0 while that kind has none.
    GLuint getProgramID (Program kind) const;

protected:
    // The text of an embedded shader resource, read up to its terminating zero byte; empty when
    // the resource is missing.
    virtual juce::String getShaderText (const char* resourceName) const;

    template <typename Uniforms>
    struct ProgramSet
    {
        std::unique_ptr<juce::OpenGLShaderProgram> program;
        std::unique_ptr<StandardAttributes> attributes;
        std::unique_ptr<Uniforms> uniforms;

        void reset()
        {
            program.reset();
            attributes.reset();
            uniforms.reset();
        }
    };

    // Message thread, or the rendering thread inside initialise; both under the plot lock.
    int getPlotWidth() const noexcept                   { return plotWidth; }
    int getPlotHeight() const noexcept                  { return plotHeight; }
    juce::Rectangle<int> getLayerBounds() const noexcept { return layerBounds; }

    // Fields the subclass reads and writes under the plot lock.
    float maxFrequency = 40000.0f;
    float minFrequency = 20.0f;
    float maxLevel = 10.0f;
    float minLevel = -100.0f;
    std::atomic<bool> mouseHeld { false };
    std::atomic<std::int64_t> mousePosition { 0 };
    ViewMargins mask {};
    std::array<float, 3> dividePositions {};
    std::int32_t imageWidth = 1024;
    std::int32_t imageHeight = 4;
    std::int32_t columnsInUse = 0;
    std::int32_t lastRowIndex = 0;
    bool textureDirty = false;
    juce::Colour backgroundColour { 0x00000000 };
    std::uint32_t lastRenderTime = 0;

    ProgramSet<HandleUniforms> handleProgram;
    ProgramSet<RulerUniforms> rulerProgram;
    ProgramSet<LineUniforms> lineProgram;

    std::unique_ptr<GLColumnTexture> dataTexture;
    BandHandleArea* handleArea = nullptr;
    juce::Array<PlotLayer*> layers;
    std::vector<std::unique_ptr<GLGeometryBuffer>> lineBuffers;
    std::unique_ptr<GLGeometryBuffer> handleQuad;
    std::unique_ptr<GLGeometryBuffer> fullViewQuad;
    juce::Image dataImage;

    juce::CriticalSection plotLock;

    // Any thread: whether frames for data run (one was asked for in the last quarter second),
    // so that the children's repaints ride on them.
    bool areDataFramesRunning() const noexcept;

    // Rendering thread, first thing in a frame, before any clear, copy or draw: takes off the
    // last frame's limit on the composite, so the frame's own passes reach every pixel.
    void beginFrame();
    // Rendering thread, last thing in a frame, with the window's framebuffer bound: limits the
    // framework's composite of the children, which follows, to where they may have painted.
    void limitCompositeToChildren();

    // Rendering thread: builds the resource's program into set; the defines go right after the
    // fragment stage's first line (its version).
    template <typename Uniforms>
    bool buildProgram (const char* resourceName, ProgramSet<Uniforms>& set, const juce::String& fragmentDefines = {});

private:
    void handleAsyncUpdate() override;
    void timerCallback() override;

    // Message thread: an overlay child's repaint of that area (plot coordinates).
    void overlayRepainted (juce::Rectangle<int> area);
    // Hands the overlay's repaints waiting for a frame to the framework, which starts one;
    // false when none waited.
    bool flushOverlayRepaints();

    class Overlay  : public juce::Component
    {
    public:
        explicit Overlay (OpenGLPlot& owner);

    private:
        class DeferredRepaints;
    };
    // Rendering thread, under the plot lock: the texture, the geometry buffers and the layers'
    // rows for a new context.
    void initialiseResources();

    // Where the framework's image of the children may hold anything once it has painted what is
    // waiting: every visible child's bounds and the overlay's repaints not yet handed over (a
    // child that moved or went leaves its old pixels there until they are). In framebuffer
    // pixels of the frame's view. Message thread, or a thread holding the message manager's lock.
    void addChildAreas (juce::RectangleList<int>& areas) const;
    // The overlay's paint, on the rendering thread with the message manager locked: the image
    // now holds nothing outside what addChildAreas gives.
    void childrenPainted();

    mutable juce::SpinLock drawnHandlesLock;   // held only to copy the handles in or out
    DrawnHandles drawnHandles;
    int heldHandle = -1;                    // message thread
    juce::Point<float> heldPosition;

    Overlay overlay { *this };
    juce::Rectangle<int> pendingOverlayArea;
    std::atomic<std::uint32_t> lastFrameRequest { 0 };     // milliseconds; 0 before the first

    // Rendering thread only. The view in framebuffer pixels, as the framework set it for this
    // frame; where the children's image may hold anything since it was last painted; the
    // frame's composite areas.
    juce::Rectangle<int> frameArea;
    juce::RectangleList<int> paintedChildAreas, compositeAreas;
    std::atomic<bool> compositeEverywhere { false };
    // Marks the composite areas in the stencil in one draw: a clear per area costs a draw of
    // its own in a software renderer.
    std::unique_ptr<juce::OpenGLShaderProgram> stencilProgram;
    GLuint stencilVertexBuffer = 0;
    GLint stencilPosition = -1;
    std::vector<float> stencilVertices;

    juce::Rectangle<int> layerBounds;
    // The plot's size, kept under the plot lock so the rendering thread never reads the
    // component's bounds while the message thread sets them.
    int plotWidth = 0, plotHeight = 0;
    bool shaderLanguageSupported = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OpenGLPlot)
};

//==============================================================================
// A GL vertex buffer and index buffer fed with geometry from another thread without copying
// under a lock: the writer fills its own set of arrays and exchanges it atomically with the
// shared set; the rendering thread exchanges its set with the shared one and uploads it when it
// is fresh. Publishing twice before an upload hands over only the newer geometry and gives the
// writer the older set back to reuse.
//
// Writers publish one at a time (the plot's lock serialises them). The rendering thread draws
// with the counts it uploaded itself and re-allocates whenever the new geometry's size differs
// from what its GL buffers hold, so no publish, however timed, can make it draw past them.
class GLGeometryBuffer
{
public:
    enum Kind
    {
        lineList = 0,
        triangleList = 4
    };

    struct Line
    {
        float x1, y1, x2, y2;
    };

    // Rendering thread with the context active: generates the two GL buffers.
    GLGeometryBuffer (juce::OpenGLContext& context, Kind kind);
    // Deletes them; the context must be active.
    ~GLGeometryBuffer();

    // The quad (-1, -1) to (1, 1) as two triangles.
    void setQuad();
    // One segment per line between pixel centres (0.5 added). A triangle list takes no lines
    // and publishes nothing to draw.
    void setLines (const std::vector<Line>& lines);

    bool hasPublishedGeometry() const noexcept      { return published.load(); }

    // Rendering thread.
    void upload();
    bool hasUploadedGeometry() const noexcept       { return drawCount > 0; }
    int getUploadedIndexCount() const noexcept      { return drawCount; }
    GLuint getVertexBufferID() const noexcept       { return vertexBuffer; }
    void draw (OpenGLPlot::Attributes& attributes);
    void drawLines (OpenGLPlot::Attributes& attributes);

private:
    struct ClientArrays
    {
        std::vector<float> vertices;            // x, y pairs
        std::vector<std::uint32_t> indices;
        bool fresh = false;
    };

    void publish();
    void drawElements (GLenum mode, OpenGLPlot::Attributes& attributes);

    juce::OpenGLContext& context;
    const Kind kind;
    GLuint vertexBuffer = 0, indexBuffer = 0;

    std::array<ClientArrays, 3> arrays;
    ClientArrays* writer = &arrays[0];
    std::atomic<ClientArrays*> shared { &arrays[1] };
    ClientArrays* reader = &arrays[2];

    std::atomic<bool> published { false };

    // Rendering thread only: what the GL buffers hold.
    std::size_t allocatedVertexFloats = 0, allocatedIndices = 0;
    int drawCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GLGeometryBuffer)
};

//==============================================================================
// A texture of four floats per texel that the line program reads by integer address (nearest
// texel, no filtering), filled whole from memory. Rendering thread with the context active.
class GLColumnTexture
{
public:
    GLColumnTexture();
    ~GLColumnTexture();

    // width × height texels of four floats each, row after row.
    void load (const std::vector<float>& texels, int width, int height);
    void bind();
    void unbind();

private:
    GLuint id = 0;
    int loadedWidth = 0, loadedHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GLColumnTexture)
};
