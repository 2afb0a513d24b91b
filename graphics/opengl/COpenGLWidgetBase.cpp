/*
 * Gives a widget's window a GL context and drives it from window messages. WM_CREATE makes the
 * context, WM_SIZE and WM_PAINT use it through Activate, and WM_DESTROY lets the derived class
 * free its GL objects before the context goes. The first successful Activate runs
 * OnContextCreated, and a pending OnResize follows it. Each successful MakeCurrent or Activate
 * must be matched by a ReleaseCurrent.
 */
#include "graphics/opengl/COpenGLWidgetBase.h"

#include "gui/INativeEvent.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/Painting.h"
#include "windowing/x11/X11NativeChild.h"

#include <GL/gl.h>

namespace Orvik::GUI::OpenGL
{
namespace
{
// Null becomes an empty text, so callers can store the result untested. The context must be
// current.
const char* GLText(GLenum name)
{
    const GLubyte* const text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}
} // namespace

COpenGLWidgetBase::COpenGLWidgetBase(bool multisampling) : m_multisampling(multisampling)
{
    SetBufferMode(kNoBuffer);
}

COpenGLWidgetBase::~COpenGLWidgetBase()
{
    // Overrides of derived classes are out of reach by now, so a class with GL objects to free
    // destroys the window in its own destructor.
    if (m_window != nullptr)
    {
        DestroySystemObject();
    }
}

bool COpenGLWidgetBase::CreateInWidget(IWidget* parent)
{
    return Create(parent, true, false, static_cast<int>(wl::CS_OWNDC));
}

Core::C2DSize COpenGLWidgetBase::GetDeviceSize() const
{
    wl::RECT client{};
    if (m_window != nullptr)
    {
        wl::GetClientRect(m_window, &client);
    }
    return {client.right - client.left, client.bottom - client.top};
}

bool COpenGLWidgetBase::MakeCurrent()
{
    if (m_context == nullptr || m_window == nullptr)
    {
        return false;
    }
    m_heldDC = wl::GetDC(m_window);
    if (wl::x11::MakeGlCurrent(m_window, m_context))
    {
        return true;
    }
    // Also gives back the device context taken above.
    ReleaseCurrent();
    return false;
}

void COpenGLWidgetBase::ReleaseCurrent()
{
    wl::x11::MakeGlCurrent(m_window, nullptr);
    if (m_heldDC != nullptr)
    {
        wl::ReleaseDC(m_window, m_heldDC);
        m_heldDC = nullptr;
    }
}

bool COpenGLWidgetBase::Activate()
{
    if (!MakeCurrent())
    {
        return false;
    }
    if (!m_contextCreated)
    {
        m_contextCreated = true;
        m_vendor = GLText(GL_VENDOR);
        m_renderer = GLText(GL_RENDERER);
        m_version = GLText(GL_VERSION);
        OnContextCreated();
    }
    // A size that arrives while activation fails stays pending until one succeeds.
    if (m_resizePending)
    {
        m_resizePending = false;
        OnResize();
    }
    return true;
}

void COpenGLWidgetBase::HandleMessage(INativeEvent& event)
{
    switch (event.GetMessage())
    {
    case wl::WM_CREATE:
        OnCreate(event);
        return;
    case wl::WM_DESTROY:
        OnDestroy(event);
        return;
    case wl::WM_SIZE:
        CWidget::HandleMessage(event);
        m_resizePending = true;
        if (Activate())
        {
            ReleaseCurrent();
        }
        return;
    case wl::WM_PAINT:
        OnPaint();
        event.SetResult(0);
        return;
    default:
        CWidget::HandleMessage(event);
        return;
    }
}

void COpenGLWidgetBase::OnCreate(INativeEvent& event)
{
    CWidget::HandleMessage(event);
    // A result of -1 refuses the window, so no context is made for it.
    if (event.GetResult() == -1)
    {
        return;
    }
    m_contextCreated = false;
    m_resizePending = false;
    wl::x11::GlConfig config;
    // The native window needs the chosen configuration's visual before the context is created. A
    // failure in any step leaves m_context null, and the window is still created, without GL
    // drawing.
    if (wl::x11::ChooseGlConfig(m_window, config, m_multisampling) &&
        wl::x11::MakeNativeBacked(m_window, config.visual, config.depth))
    {
        m_context = wl::x11::CreateGlContext(m_window, config);
        m_samples = m_context != nullptr ? config.samples : 0;
    }
    event.SetResult(0);
}

void COpenGLWidgetBase::OnDestroy(INativeEvent& event)
{
    if (m_context != nullptr)
    {
        // Without OnContextCreated there is nothing to free; with it, the deletes need the context
        // current, hence before its destruction.
        if (m_contextCreated && MakeCurrent())
        {
            OnContextDestroying();
            ReleaseCurrent();
        }
        wl::x11::DestroyGlContext(m_window, m_context);
        m_context = nullptr;
    }
    m_contextCreated = false;
    m_resizePending = false;
    m_samples = 0;
    CWidget::HandleMessage(event);
}

void COpenGLWidgetBase::OnPaint()
{
    wl::PAINTSTRUCT paint;
    // Runs even without a context: it validates the window, which would otherwise keep receiving
    // WM_PAINT.
    wl::BeginPaint(m_window, &paint);
    if (Activate())
    {
        Render();
        const Core::C2DSize size = GetDeviceSize();
        // Drawn over the scene and before the swap, so both appear together.
        PaintOverlay(Core::C2DRectangle(0, 0, size.width, size.height));
        wl::x11::SwapGlBuffers(m_window);
        ReleaseCurrent();
    }
    wl::EndPaint(m_window, &paint);
}
} // namespace Orvik::GUI::OpenGL
