/*
 * Shows a light-widget tree through OpenGL: PaintOverlay has m_image draw the tree in memory,
 * Upload copies the pixels into a texture, and a quad stretches that over the window. Size,
 * enabled state and scale are pushed into the root as window events arrive, before the default
 * handling runs. The texture lives and dies with the GL context: OnContextCreated makes it and
 * reads the limits that Upload depends on, and OnContextDestroying deletes it.
 */
#include "graphics/opengl/CGLLightWidgetAdapter.h"

#include "foundation/graphics/I2DGraphics.h"
#include "gui/DpiScaling.h"
#include "gui/IEnableEvent.h"
#include "gui/INativeEvent.h"
#include "gui/ISizeEvent.h"
#include "windowing/core/Dpi.h"

#include <GL/gl.h>

#include <cstdlib>
#include <cstring>

namespace Orvik::GUI::OpenGL
{
namespace
{
// Doubles from 1 until the value is reached: 300 gives 512, 256 stays 256, and zero or less gives
// 1.
int PowerOfTwoAtLeast(int value)
{
    int power = 1;
    while (power < value)
    {
        power *= 2;
    }
    return power;
}

// Non-power-of-two textures: core from OpenGL 2.0, else by extension.
bool OffersAnyTextureSize()
{
    const auto* const version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // strtol stops at the first dot, so a text starting with 1.4 gives 1 and falls through to the
    // extension list.
    if (version != nullptr && std::strtol(version, nullptr, 10) >= 2)
    {
        return true;
    }
    const auto* const extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    return extensions != nullptr && std::strstr(extensions, "GL_ARB_texture_non_power_of_two") != nullptr;
}
} // namespace

// The qualified call takes the base's own events target; the override here would return this
// adapter instead.
CGLLightWidgetAdapter::CGLLightWidgetAdapter(ILightWidget* lightWidget, bool owned)
    : COpenGLWidgetBase(true), m_defaultEvents(CWidgetBase::GetEventsTarget()),
      m_hosting(*this, lightWidget, owned)
{
    m_hosting.Connect();
}

CGLLightWidgetAdapter::~CGLLightWidgetAdapter()
{
    // Done here because the base destructor could no longer reach this class's
    // OnContextDestroying. The hosting is disconnected afterwards, since OnDestroy still uses it.
    DestroySystemObject();
    m_hosting.Disconnect();
}

bool CGLLightWidgetAdapter::HitTestClient(const Core::C2DPoint& point)
{
    // As for the light-widget adapter: a widget found at the point makes the
    // adapter mouse-sensitive, so the whole tree is not walked per move.
    return m_hosting.HasMouseWidgetAt(point);
}

void CGLLightWidgetAdapter::OnCaptureLost()
{
    m_hosting.GetInputManager().SetMouseCapture(nullptr);
}

void CGLLightWidgetAdapter::HandleMessage(INativeEvent& event)
{
    if (event.GetMessage() == wl::WM_DPICHANGED_AFTERPARENT)
    {
        UpdateScaleFactor();
    }
    COpenGLWidgetBase::HandleMessage(event);
}

void CGLLightWidgetAdapter::SetMouseSensitive(bool sensitive)
{
    m_hosting.GetRoot()->SetMouseSensitive(sensitive);
    COpenGLWidgetBase::SetMouseSensitive(sensitive);
}

bool CGLLightWidgetAdapter::IsMouseSensitive() const
{
    return COpenGLWidgetBase::IsMouseSensitive() ||
           CLightWidgetAdapter::IsTreeMouseSensitive(*m_hosting.GetRoot());
}

void CGLLightWidgetAdapter::SetCursor(const ICursor* cursor)
{
    m_hosting.GetRoot()->SetCursor(cursor);
}

ICursor* CGLLightWidgetAdapter::GetCursor()
{
    return m_hosting.GetHoveredCursor();
}

void CGLLightWidgetAdapter::OnSize(const ISizeEvent& event)
{
    m_hosting.GetRoot()->GetGraphics().SetSize(event.GetSize());
    m_defaultEvents.OnSize(event);
}

void CGLLightWidgetAdapter::OnEnable(const IEnableEvent& event)
{
    m_hosting.GetRoot()->SetEnabled(event.IsEnabled());
    m_defaultEvents.OnEnable(event);
}

bool CGLLightWidgetAdapter::OnCreate(const IEvent& event)
{
    UpdateScaleFactor();
    return m_defaultEvents.OnCreate(event);
}

void CGLLightWidgetAdapter::OnDestroy(const IEvent& event)
{
    m_hosting.ForgetInput();
    m_defaultEvents.OnDestroy(event);
}

void CGLLightWidgetAdapter::UpdateScaleFactor()
{
    m_hosting.GetRoot()->GetRecursiveGraphics().SetScaleFactor(GetScaleFactor());
}

void CGLLightWidgetAdapter::OnContextCreated()
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    m_texture = texture;
    // An empty size differs from that of every drawn image, so the first Upload in a new context
    // allocates storage.
    m_textureSize = Core::C2DSize();
    m_anyTextureSize = OffersAnyTextureSize();
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    m_maxTextureSize = maxSize;
}

void CGLLightWidgetAdapter::OnContextDestroying()
{
    if (m_texture != 0)
    {
        const GLuint texture = m_texture;
        glDeleteTextures(1, &texture);
        m_texture = 0;
    }
}

// Needs a current context and an image from a successful Draw.
bool CGLLightWidgetAdapter::Upload()
{
    const Core::C2DSize size = m_image.GetSize();
    // Where only powers of two are offered, an 800 by 600 image takes a 1024 by 1024 texture and
    // fills just its first 800 columns and 600 rows.
    const Core::C2DSize needed =
        m_anyTextureSize ? size
                         : Core::C2DSize(PowerOfTwoAtLeast(size.width), PowerOfTwoAtLeast(size.height));
    if (needed.width > m_maxTextureSize || needed.height > m_maxTextureSize)
    {
        return false;
    }
    glBindTexture(GL_TEXTURE_2D, m_texture);
    // Storage is made anew whenever the needed size changes, up or down; otherwise the old pixels
    // are overwritten in place.
    if (needed != m_textureSize)
    {
        // The default minifying filter expects mipmaps, and without them the texture would count
        // as incomplete and not be applied.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, needed.width, needed.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                     nullptr);
        m_textureSize = needed;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row length is counted in pixels, so the stride in bytes is divided by 4.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, m_image.GetStride() / 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, size.width, size.height, GL_BGRA, GL_UNSIGNED_BYTE,
                    m_image.GetPixels());
    // Row length is context state and would skew later uploads; 0 means rows as wide as the
    // uploaded image.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    return true;
}

void CGLLightWidgetAdapter::PaintOverlay(const Core::C2DRectangle& rect)
{
    glViewport(0, 0, rect.width, rect.height);
    // Cleared first, so a failed drawing or upload leaves the plain clear colour.
    glClear(GL_COLOR_BUFFER_BIT);
    const Core::C2DSize logical = m_hosting.GetRoot()->GetRecursiveGraphics().GetSize();
    // The order matters: Upload reads the image that Draw has just made.
    if (m_texture == 0 ||
        !m_image.Draw(m_hosting.GetRoot()->GetRecursiveGraphics(), {rect.width, rect.height},
                      GetHorizontalScaleFactor(m_window, logical),
                      GetVerticalScaleFactor(m_window, logical)) ||
        !Upload())
    {
        return;
    }
    // The share of the texture that the image fills: 800 of 1024 gives 0.78125, and equal sizes
    // give 1.
    const auto right = static_cast<float>(rect.width) / static_cast<float>(m_textureSize.width);
    const auto bottom = static_cast<float>(rect.height) / static_cast<float>(m_textureSize.height);
    // With both matrices at identity, the corners at -1 and 1 fall exactly on the window's edges.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    // The image's first row is the window's top.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, 1.0f);
    glTexCoord2f(right, 0.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(right, bottom);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(0.0f, bottom);
    glVertex2f(-1.0f, -1.0f);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
}
} // namespace Orvik::GUI::OpenGL
