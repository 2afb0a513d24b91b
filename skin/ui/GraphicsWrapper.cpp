/*
 * Stands in for a swappable inner graphics: drawing, hit tests and opacity pass straight to it,
 * and its redraw requests come back through a relay into this object's own event. The size is held
 * here and pushed inwards. With nothing inside, drawing does nothing and the wrapper reports
 * itself transparent.
 */
#include "skin/ui/GraphicsWrapper.h"

namespace Orvik::AppEngine
{
GraphicsWrapper::GraphicsWrapper() : m_redrawRelay(this, &GraphicsWrapper::OnInnerRedraw) {}

GraphicsWrapper::~GraphicsWrapper()
{
    Disconnect();
}

void GraphicsWrapper::Disconnect()
{
    if (m_inner != nullptr)
        m_inner->GetRedrawRequestEvent().RemoveAllOf(&m_redrawRelay);
}

void GraphicsWrapper::SetInner(Graphics::I2DGraphics* inner)
{
    // Must come before the reset, since the old event is reached through the graphics that the
    // reset deletes.
    Disconnect();
    m_inner.reset(inner);
    if (m_inner != nullptr)
    {
        // Sized before the relay is connected, so a redraw request raised by the resize is not
        // passed on; the full-area notification below covers it.
        m_inner->SetSize(m_size);
        m_inner->GetRedrawRequestEvent().Connect(&m_redrawRelay);
    }
    m_redraw.Notify(Core::C2DRectangle(0, 0, m_size.width, m_size.height));
}

void GraphicsWrapper::Draw(Graphics::IDrawSurface& surface)
{
    if (m_inner != nullptr)
        m_inner->GetDrawer().Draw(surface);
}

bool GraphicsWrapper::IsOpaque(const Core::C2DPoint& point) const
{
    return m_inner != nullptr && m_inner->IsOpaque(point);
}

bool GraphicsWrapper::SetOpacity(double opacity)
{
    return m_inner != nullptr && m_inner->SetOpacity(opacity);
}

void GraphicsWrapper::SetSize(const Core::C2DSize& size)
{
    // Bounded before the comparison: (-5, 20) becomes (0, 20), and repeating it raises no event.
    const Core::C2DSize bounded{size.width < 0 ? 0 : size.width, size.height < 0 ? 0 : size.height};
    if (bounded.width == m_size.width && bounded.height == m_size.height)
        return;
    m_size = bounded;
    if (m_inner != nullptr)
        m_inner->SetSize(m_size);
    m_sizeChanged.Notify();
}

bool GraphicsWrapper::IsTransparent() const
{
    return m_inner == nullptr || m_inner->IsTransparent();
}

void GraphicsWrapper::ExcludeFromClip(Graphics::IDrawSurface& surface, const Core::C2DPoint& offset,
                                      const Core::C2DRectangle& clip)
{
    if (m_inner != nullptr)
        m_inner->ExcludeFromClip(surface, offset, clip);
}

void GraphicsWrapper::SetScaleFactor(double scale)
{
    if (m_inner != nullptr)
        m_inner->SetScaleFactor(scale);
}
} // namespace Orvik::AppEngine
