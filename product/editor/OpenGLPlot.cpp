#include "product/editor/OpenGLPlot.h"

#include "resources/Resources.h"

#include <algorithm>

using namespace juce::gl;

juce::String extractShaderSection (const juce::String& resourceText, ShaderStage stage)
{
    const juce::String startMarker = stage == ShaderStage::vertex ? "#vertex___" : "#fragment___";
    const juce::String stopMarker = stage == ShaderStage::vertex ? "#fragment___" : "#vertex___";

    juce::StringArray lines;
    lines.addTokens (resourceText, "\n", "'");

    juce::String section;
    bool collecting = false;

    for (const auto& line : lines)
    {
        if (line.contains (startMarker))
            collecting = true;
        else if (line.contains (stopMarker))
            collecting = false;
        else if (collecting)
            section << line << "\n";
    }

    return section;
}

void appendRectangleTriangles (std::vector<float>& vertices, juce::Rectangle<int> r, int width, int height)
{
    const auto x0 = (float) r.getX() / (float) width * 2.0f - 1.0f;
    const auto x1 = (float) r.getRight() / (float) width * 2.0f - 1.0f;
    const auto y0 = (float) r.getY() / (float) height * 2.0f - 1.0f;
    const auto y1 = (float) r.getBottom() / (float) height * 2.0f - 1.0f;
    vertices.insert (vertices.end(), { x0, y0, x1, y0, x1, y1, x0, y0, x1, y1, x0, y1 });
}

//==============================================================================
OpenGLPlot::StandardAttributes::StandardAttributes (juce::OpenGLShaderProgram& program)
    : position (glGetAttribLocation (program.getProgramID(), "aPosition"))
{
}

void OpenGLPlot::StandardAttributes::enable()
{
    if (position < 0)
        return;

    glVertexAttribPointer ((GLuint) position, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glEnableVertexAttribArray ((GLuint) position);
}

void OpenGLPlot::StandardAttributes::disable()
{
    if (position >= 0)
        glDisableVertexAttribArray ((GLuint) position);
}

OpenGLPlot::UniformPtr OpenGLPlot::findUniform (juce::OpenGLShaderProgram& program, const char* name)
{
    if (program.getUniformIDFromName (name) < 0)
        return {};

    return std::make_unique<juce::OpenGLShaderProgram::Uniform> (program, name);
}

OpenGLPlot::LineUniforms::LineUniforms (juce::OpenGLShaderProgram& p)
    : resolution (findUniform (p, "resolution")),
      dataTexResolution (findUniform (p, "dataTexResolution")),
      dividePos (findUniform (p, "dividePos")),
      divideColBelow (findUniform (p, "divideColBelow")),
      divideColAbove (findUniform (p, "divideColAbove")),
      maskH (findUniform (p, "maskH")),
      maskV (findUniform (p, "maskV")),
      mainLineColour (findUniform (p, "mainLineColour")),
      mainLineThickness (findUniform (p, "mainLineThickness")),
      fftLineThickness (findUniform (p, "fftLineThickness")),
      lineAlpha (findUniform (p, "lineAlpha")),
      mousePosAndAlpha (findUniform (p, "mousePosAndAlpha")),
      plotMinY (findUniform (p, "plotMinY")),
      plotMaxY (findUniform (p, "plotMaxY")),
      plotMinX (findUniform (p, "plotMinX")),
      plotMaxX (findUniform (p, "plotMaxX")),
      spectrumAverage (findUniform (p, "spectrumAverage")),
      backgroundColour (findUniform (p, "backgroundColour")),
      framebufferSize (findUniform (p, "framebufferSize"))
{
}

OpenGLPlot::RulerUniforms::RulerUniforms (juce::OpenGLShaderProgram& p)
    : resolution (findUniform (p, "resolution")),
      position (findUniform (p, "position")),
      lineColour (findUniform (p, "lineColour")),
      maskH (findUniform (p, "maskH")),
      maskV (findUniform (p, "maskV"))
{
}

OpenGLPlot::HandleUniforms::HandleUniforms (juce::OpenGLShaderProgram& p)
    : resolution (findUniform (p, "resolution")),
      handleIndex (findUniform (p, "handleIndex")),
      handlePos (findUniform (p, "handlePos")),
      handleColour (findUniform (p, "handleColour")),
      handleStyle (findUniform (p, "handleStyle")),
      handleState (findUniform (p, "handleState")),
      glowState (findUniform (p, "glowState")),
      backgroundColour (findUniform (p, "backgroundColour"))
{
}

OpenGLPlot::MaskVectors OpenGLPlot::maskVectors (const ViewMargins& m, float w, float h) noexcept
{
    const auto f = [&m] (int i) { return (float) m[(size_t) i]; };

    return { { f (4), w - f (5), f (4) + f (0), w - f (5) - f (1) },
             { f (6), h - f (7), f (6) + f (2), h - f (7) - f (3) } };
}

//==============================================================================
OpenGLPlot::OpenGLPlot()
{
    // The framework attached the context in its constructor; nothing native exists until the
    // plot is shown, so the settings still apply.
    openGLContext.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
    openGLContext.setMultisamplingEnabled (false);

    // The stencil marks where the children lie, for their composite (without one, the
    // composite covers the whole view, as it would anyway).
    juce::OpenGLPixelFormat format (8, 8, 16, 8);
    format.multisamplingLevel = 1;
    openGLContext.setPixelFormat (format);

    // Frames are drawn on demand only, so an idle display costs nothing.
    openGLContext.setContinuousRepainting (false);
    openGLContext.triggerRepaint();

    // Controls placed on the plot are painted into its frames.
    openGLContext.setComponentPaintingEnabled (true);
    addAndMakeVisible (overlay);
}

OpenGLPlot::~OpenGLPlot()
{
    cancelPendingUpdate();
    stopTimer();

    // A subclass detaches first, so shutdown runs while every member still exists.
    shutdownOpenGL();

    const juce::ScopedLock sl (plotLock);

    for (auto* layer : layers)
    {
        layer->removeListener (this);
        layer->setPlotLock (nullptr);
    }
}

void OpenGLPlot::initialise()
{
    {
        const juce::ScopedLock sl (plotLock);
        initialiseResources();
    }

    // Programs declaring "#version 330" cannot compile below it; every pass is then skipped
    // and frames show the background alone. Built outside the plot lock's scope here: a
    // subclass may build more than it needs the lock for.
    if (shaderLanguageSupported)
        createShaders();
}

void OpenGLPlot::initialiseResources()
{
    shaderLanguageSupported = juce::OpenGLShaderProgram::getLanguageVersion() >= 3.299;

    for (auto* layer : layers)
        layerDataChanged (*layer);

    dataTexture = std::make_unique<GLColumnTexture>();

    lineBuffers.clear();

    for (int i = 0; i < 2; ++i)
        lineBuffers.push_back (std::make_unique<GLGeometryBuffer> (openGLContext, GLGeometryBuffer::lineList));

    updateGridLines();

    fullViewQuad = std::make_unique<GLGeometryBuffer> (openGLContext, GLGeometryBuffer::triangleList);
    fullViewQuad->setQuad();
    handleQuad = std::make_unique<GLGeometryBuffer> (openGLContext, GLGeometryBuffer::triangleList);
    handleQuad->setQuad();

    stencilProgram.reset();

    if (shaderLanguageSupported)
    {
        auto program = std::make_unique<juce::OpenGLShaderProgram> (openGLContext);

        if (program->addVertexShader ("#version 330\n"
                                      "in vec2 aPosition;\n"
                                      "void main() { gl_Position = vec4 (aPosition.x, -aPosition.y, 0.0, 1.0); }\n")
            && program->addFragmentShader ("#version 330\n"
                                           "out vec4 colour;\n"
                                           "void main() { colour = vec4 (0.0); }\n")
            && program->link())
        {
            stencilPosition = glGetAttribLocation (program->getProgramID(), "aPosition");
            stencilProgram = std::move (program);
        }
    }

    if (stencilVertexBuffer == 0)
        glGenBuffers (1, &stencilVertexBuffer);
}

void OpenGLPlot::shutdown()
{
    const juce::ScopedLock sl (plotLock);

    dataTexture.reset();
    rulerProgram.reset();
    handleProgram.reset();
    lineProgram.reset();
    fullViewQuad.reset();
    handleQuad.reset();
    lineBuffers.clear();
    stencilProgram.reset();

    if (stencilVertexBuffer != 0)
        glDeleteBuffers (1, &stencilVertexBuffer);

    stencilVertexBuffer = 0;
}

void OpenGLPlot::resized()
{
    const juce::ScopedLock sl (plotLock);

    plotWidth = getWidth();
    plotHeight = getHeight();
    overlay.setBounds (getLocalBounds());

    for (auto* layer : layers)
    {
        layer->setBounds (layerBounds);
        layer->update();
    }
}

juce::String OpenGLPlot::getShaderText (const char* resourceName) const
{
    int size = 0;

    if (const char* data = lookupResource (resourceName, size))
        return juce::String::fromUTF8 (data);

    return {};
}

template <typename Uniforms>
bool OpenGLPlot::buildProgram (const char* resourceName, ProgramSet<Uniforms>& set, const juce::String& fragmentDefines)
{
    const auto text = getShaderText (resourceName);
    auto program = std::make_unique<juce::OpenGLShaderProgram> (openGLContext);
    auto fragment = extractShaderSection (text, ShaderStage::fragment);

    if (fragmentDefines.isNotEmpty())
    {
        const int versionEnd = fragment.indexOfChar ('\n') + 1;
        fragment = fragment.substring (0, versionEnd) + fragmentDefines + fragment.substring (versionEnd);
    }

    if (! (program->addVertexShader (extractShaderSection (text, ShaderStage::vertex))
           && program->addFragmentShader (fragment)
           && program->link()))
        return false;

    set.attributes = std::make_unique<StandardAttributes> (*program);
    set.uniforms = std::make_unique<Uniforms> (*program);
    set.program = std::move (program);
    return true;
}

void OpenGLPlot::createShaders()
{
    const juce::ScopedLock sl (plotLock);

    buildProgram (lineShaderResource, lineProgram);
    buildProgram (rulerShaderResource, rulerProgram);

    if (handleArea != nullptr)
        buildProgram (handleShaderResource, handleProgram);
}

template bool OpenGLPlot::buildProgram (const char*, ProgramSet<LineUniforms>&, const juce::String&);

const OpenGLPlot::DrawnHandle* OpenGLPlot::DrawnHandles::grabbed() const noexcept
{
    for (int i = 0; i < count; ++i)
        if (items[(size_t) i].selected && items[(size_t) i].pressed)
            return &items[(size_t) i];

    return nullptr;
}

bool OpenGLPlot::publishHandles()
{
    DrawnHandles copy;

    if (handleArea != nullptr)
    {
        copy.count = std::min (maxDrawnHandles, handleArea->getNumHandles());

        for (int i = 0; i < copy.count; ++i)
        {
            const auto& h = *handleArea->getHandle (i);
            copy.items[(size_t) i] = { h.index, h.style, h.colour.getARGB(), h.x, h.y,
                                       h.hover, h.pressed, h.selected, h.active, h.visible };
        }

        if (heldHandle >= 0 && heldHandle < copy.count)
        {
            copy.items[(size_t) heldHandle].x = heldPosition.x;
            copy.items[(size_t) heldHandle].y = heldPosition.y;
        }
    }

    const juce::SpinLock::ScopedLockType sl (drawnHandlesLock);

    if (copy.count == drawnHandles.count
        && std::equal (copy.items.begin(), copy.items.begin() + copy.count, drawnHandles.items.begin()))
        return false;

    drawnHandles = copy;
    return true;
}

OpenGLPlot::DrawnHandles OpenGLPlot::getDrawnHandles() const
{
    const juce::SpinLock::ScopedLockType sl (drawnHandlesLock);
    return drawnHandles;
}

namespace
{
    // A frame asked for within this long means more are coming: overlay repaints wait for the
    // next one (new data comes every third or fourth tick at 100 ticks a second), but never
    // longer than the second time.
    constexpr std::uint32_t dataFramesRunningMs = 250;
    // The longest an overlay repaint waits for one of them.
    constexpr int longestOverlayWaitMs = 50;
}

// The overlay's stand-in for a cached image: it keeps no image, paints the overlay as it is, and
// hands each repaint to the plot instead of passing it up (which would start a frame at once).
class OpenGLPlot::Overlay::DeferredRepaints  : public juce::CachedComponentImage
{
public:
    DeferredRepaints (Overlay& o, OpenGLPlot& p) : overlay (o), plot (p) {}

    void paint (juce::Graphics& g) override
    {
        overlay.paintEntireComponent (g, false);
        plot.childrenPainted();
    }

    bool invalidateAll() override
    {
        plot.overlayRepainted (overlay.getBounds());
        return false;
    }

    bool invalidate (const juce::Rectangle<int>& area) override
    {
        plot.overlayRepainted (area + overlay.getPosition());
        return false;
    }

    void releaseResources() override {}

private:
    Overlay& overlay;
    OpenGLPlot& plot;
};

OpenGLPlot::Overlay::Overlay (OpenGLPlot& owner)
{
    // Clicks between the children reach the plot.
    setInterceptsMouseClicks (false, true);
    setCachedComponentImage (new DeferredRepaints (*this, owner));
}

void OpenGLPlot::overlayRepainted (juce::Rectangle<int> area)
{
    pendingOverlayArea = pendingOverlayArea.isEmpty() ? area : pendingOverlayArea.getUnion (area);

    if (! areDataFramesRunning())
        flushOverlayRepaints();
    else if (! isTimerRunning())
        startTimer (longestOverlayWaitMs);
}

bool OpenGLPlot::areDataFramesRunning() const noexcept
{
    const auto last = lastFrameRequest.load();
    return last != 0 && juce::Time::getMillisecondCounter() - last < dataFramesRunningMs;
}

bool OpenGLPlot::flushOverlayRepaints()
{
    stopTimer();

    if (pendingOverlayArea.isEmpty())
        return false;

    const auto area = pendingOverlayArea;
    pendingOverlayArea = {};
    // The plot's own repaint: the framework starts a frame that repaints that area of the
    // overlay.
    repaint (area);
    return true;
}

void OpenGLPlot::timerCallback()
{
    flushOverlayRepaints();
}

void OpenGLPlot::handleAsyncUpdate()
{
    lastFrameRequest = std::max<std::uint32_t> (1, juce::Time::getMillisecondCounter());
    publishHandles();

    // One start only: a second one could land after the rendering thread has taken the first
    // and draw the frame twice.
    if (! flushOverlayRepaints())
        openGLContext.triggerRepaint();
}

void OpenGLPlot::addChildAreas (juce::RectangleList<int>& areas) const
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (w <= 0 || h <= 0 || frameArea.isEmpty())
        return;

    // The framework's own transform of the plot into the view's pixels; a pixel the scaled
    // bounds touch at all may hold some of a child's paint.
    const auto toView = juce::AffineTransform::scale ((float) frameArea.getWidth() / (float) w,
                                                      (float) frameArea.getHeight() / (float) h);
    const auto add = [&] (juce::Rectangle<int> r)
    {
        const auto inView = r.toFloat().transformedBy (toView).getSmallestIntegerContainer().getIntersection (frameArea);

        if (! inView.isEmpty())
            areas.add (inView);
    };

    if (! pendingOverlayArea.isEmpty())
        add (pendingOverlayArea);

    for (auto* child : getChildren())
    {
        if (! child->isVisible())
            continue;

        if (child != &overlay)
        {
            add (child->getBoundsInParent());
            continue;
        }

        // A child's paint is clipped to its bounds, and so is everything inside it. One that
        // paints unclipped (the combo boxes) has promised the framework to stay inside them.
        for (auto* c : overlay.getChildren())
            if (c->isVisible())
                add (c->getBoundsInParent() + overlay.getPosition());
    }
}

void OpenGLPlot::childrenPainted()
{
    // Only the framework's painting of this plot's frame (not a snapshot taken elsewhere).
    if (juce::OpenGLContext::getCurrentContext() != &openGLContext)
        return;

    paintedChildAreas.clear();
    addChildAreas (paintedChildAreas);
}

void OpenGLPlot::beginFrame()
{
    glDisable (GL_STENCIL_TEST);

    // The framework sets the viewport to the view before every frame.
    GLint viewport[4] {};
    glGetIntegerv (GL_VIEWPORT, viewport);
    frameArea = { viewport[2], viewport[3] };
}

void OpenGLPlot::limitCompositeToChildren()
{
    if (compositeEverywhere || frameArea.isEmpty() || stencilProgram == nullptr || stencilVertexBuffer == 0
        || stencilPosition < 0)
        return;

    compositeAreas.clear();
    compositeAreas.add (paintedChildAreas);

    // A frame that paints the children holds the message manager from before this frame until
    // it has painted them, so what it paints is what the children are now.
    if (juce::MessageManager::existsAndIsLockedByCurrentThread())
        addChildAreas (compositeAreas);

    // Depth and stencil cleared together: a stencil-only clear rewrites each pixel's depth too.
    glViewport (0, 0, frameArea.getWidth(), frameArea.getHeight());
    glDisable (GL_SCISSOR_TEST);
    glDisable (GL_DEPTH_TEST);
    glDepthMask (GL_TRUE);
    glStencilMask (0xff);
    glClearStencil (0);
    glClear (GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    // Stencil 1 over the areas: their edges lie on pixel edges, so each covers its pixels
    // exactly.
    stencilVertices.clear();

    for (const auto& r : compositeAreas)
        appendRectangleTriangles (stencilVertices, r, frameArea.getWidth(), frameArea.getHeight());

    glEnable (GL_STENCIL_TEST);

    if (! stencilVertices.empty())
    {
        stencilProgram->use();
        glBindBuffer (GL_ARRAY_BUFFER, stencilVertexBuffer);
        glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (stencilVertices.size() * sizeof (float)), stencilVertices.data(),
                      GL_STREAM_DRAW);
        const auto position = (GLuint) stencilPosition;
        glVertexAttribPointer (position, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
        glEnableVertexAttribArray (position);

        glColorMask (GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        glStencilFunc (GL_ALWAYS, 1, 0xff);
        glStencilOp (GL_KEEP, GL_KEEP, GL_REPLACE);
        glDrawArrays (GL_TRIANGLES, 0, (GLsizei) (stencilVertices.size() / 2));
        glColorMask (GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

        glDisableVertexAttribArray (position);
        glBindBuffer (GL_ARRAY_BUFFER, 0);
        glUseProgram (0);
    }

    // The framework neither sets nor clears this state; its own image of the children has no
    // stencil, so painting it passes the test everywhere, and only the composite into the view
    // is limited. The next frame takes it off first.
    glStencilFunc (GL_EQUAL, 1, 0xff);
    glStencilOp (GL_KEEP, GL_KEEP, GL_KEEP);
}

GLuint OpenGLPlot::getProgramID (Program kind) const
{
    const juce::ScopedLock sl (plotLock);

    const juce::OpenGLShaderProgram* p = kind == Program::line    ? lineProgram.program.get()
                                       : kind == Program::ruler   ? rulerProgram.program.get()
                                                                  : handleProgram.program.get();
    return p != nullptr ? p->getProgramID() : 0;
}

//==============================================================================
void OpenGLPlot::addLayer (PlotLayer* layer)
{
    const juce::ScopedLock sl (plotLock);

    layer->setPlotLock (&plotLock);
    layer->setOpenGLMode (true);
    layer->addListener (this);
    layer->setVisible (false);
    layers.add (layer);
}

void OpenGLPlot::setRange (float newMinLevel, float newMaxLevel, float newMinFrequency, float newMaxFrequency)
{
    {
        const juce::ScopedLock sl (plotLock);
        minLevel = newMinLevel;
        maxLevel = newMaxLevel;
        minFrequency = newMinFrequency;
        maxFrequency = newMaxFrequency;
    }

    updateGridLines();
    repaint();
}

void OpenGLPlot::setMask (int leftFade, int rightFade, int topFade, int bottomFade,
                          int leftMargin, int rightMargin, int topMargin, int bottomMargin)
{
    const juce::ScopedLock sl (plotLock);
    const ViewMargins requested { leftFade, rightFade, topFade, bottomFade, leftMargin, rightMargin, topMargin, bottomMargin };

    if (mask != requested)
        mask = fitMargins (requested, getWidth());
}

ViewMargins OpenGLPlot::getMask() const
{
    const juce::ScopedLock sl (plotLock);
    return mask;
}

void OpenGLPlot::setHandleArea (BandHandleArea* area)
{
    {
        const juce::ScopedLock sl (plotLock);
        handleArea = area;
    }

    publishHandles();
}

void OpenGLPlot::setHandleRange (float bottomLevel, float topLevel, float newMinFrequency, float newMaxFrequency,
                                 float offset)
{
    const juce::ScopedLock sl (plotLock);

    if (handleArea != nullptr)
        handleArea->setRange (newMinFrequency, newMaxFrequency, bottomLevel, topLevel, offset);

    publishHandles();
}

void OpenGLPlot::setLayerBounds (juce::Rectangle<int> bounds)
{
    const juce::ScopedLock sl (plotLock);
    layerBounds = bounds;
}

void OpenGLPlot::setDividePositions (float lower, float upper)
{
    const juce::ScopedLock sl (plotLock);
    dividePositions[0] = lower;
    dividePositions[1] = upper;
}

std::array<float, 3> OpenGLPlot::getDividePositions() const
{
    const juce::ScopedLock sl (plotLock);
    return dividePositions;
}

//==============================================================================
GLGeometryBuffer::GLGeometryBuffer (juce::OpenGLContext& c, Kind k)
    : context (c), kind (k)
{
    glGenBuffers (1, &vertexBuffer);
    glGenBuffers (1, &indexBuffer);
}

GLGeometryBuffer::~GLGeometryBuffer()
{
    glDeleteBuffers (1, &vertexBuffer);
    glDeleteBuffers (1, &indexBuffer);
}

void GLGeometryBuffer::setQuad()
{
    writer->vertices = { -1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f };
    writer->indices = { 0, 2, 1, 0, 3, 2 };
    publish();
}

void GLGeometryBuffer::setLines (const std::vector<Line>& lines)
{
    writer->vertices.clear();
    writer->indices.clear();

    if (kind == lineList)
    {
        for (const auto& l : lines)
        {
            const auto n = (std::uint32_t) (writer->vertices.size() / 2);
            writer->vertices.insert (writer->vertices.end(), { l.x1 + 0.5f, l.y1 + 0.5f, l.x2 + 0.5f, l.y2 + 0.5f });
            writer->indices.insert (writer->indices.end(), { n, n + 1 });
        }
    }

    publish();
}

void GLGeometryBuffer::publish()
{
    writer->fresh = true;
    writer = shared.exchange (writer);
    // Set after the exchange: a frame that sees the flag finds the new set shared.
    published = true;
    context.triggerRepaint();
}

void GLGeometryBuffer::upload()
{
    // Cleared before the exchange, so a publish that lands during this upload is not lost.
    published = false;
    reader->fresh = false;
    reader = shared.exchange (reader);

    if (! reader->fresh || reader->vertices.empty())
        return;

    glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);

    if (reader->vertices.size() == allocatedVertexFloats && reader->indices.size() == allocatedIndices)
    {
        // Same size: the indices are the same too (0, 1, 2 ... for lines, the quad's six).
        glBufferSubData (GL_ARRAY_BUFFER, 0, (GLsizeiptr) (reader->vertices.size() * sizeof (float)),
                                            reader->vertices.data());
    }
    else
    {
        glBufferData (GL_ARRAY_BUFFER, (GLsizeiptr) (reader->vertices.size() * sizeof (float)),
                                         reader->vertices.data(), GL_DYNAMIC_DRAW);
        glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
        glBufferData (GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr) (reader->indices.size() * sizeof (std::uint32_t)),
                                         reader->indices.data(), GL_DYNAMIC_DRAW);
        allocatedVertexFloats = reader->vertices.size();
        allocatedIndices = reader->indices.size();
    }

    drawCount = (int) reader->indices.size();

    reader->vertices = {};
    reader->indices = {};
}

void GLGeometryBuffer::draw (OpenGLPlot::Attributes& attributes)
{
    drawElements (GL_TRIANGLES, attributes);
}

void GLGeometryBuffer::drawLines (OpenGLPlot::Attributes& attributes)
{
    drawElements (GL_LINES, attributes);
}

void GLGeometryBuffer::drawElements (GLenum mode, OpenGLPlot::Attributes& attributes)
{
    glBindBuffer (GL_ARRAY_BUFFER, vertexBuffer);
    glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    attributes.enable();
    glDrawElements (mode, drawCount, GL_UNSIGNED_INT, nullptr);
    attributes.disable();
}

//==============================================================================
GLColumnTexture::GLColumnTexture()
{
    glGenTextures (1, &id);
}

GLColumnTexture::~GLColumnTexture()
{
    glDeleteTextures (1, &id);
}

void GLColumnTexture::load (const std::vector<float>& texels, int width, int height)
{
    jassert (texels.size() >= (size_t) (width * height * 4));

    glBindTexture (GL_TEXTURE_2D, id);
    glPixelStorei (GL_UNPACK_ALIGNMENT, 4);

    if (width == loadedWidth && height == loadedHeight)
    {
        glTexSubImage2D (GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_FLOAT, texels.data());
    }
    else
    {
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexImage2D (GL_TEXTURE_2D, 0, GL_RGBA32F, width, height, 0, GL_RGBA, GL_FLOAT, texels.data());
        loadedWidth = width;
        loadedHeight = height;
    }

    glBindTexture (GL_TEXTURE_2D, 0);
}

void GLColumnTexture::bind()
{
    glBindTexture (GL_TEXTURE_2D, id);
}

void GLColumnTexture::unbind()
{
    glBindTexture (GL_TEXTURE_2D, 0);
}
