/*
 * Draws an SVG document directly at the drawer's size, and answers pixel questions from a separate
 * bitmap. Render refreshes that bitmap when the document or the size has changed, so IsOpaque and
 * IsTransparent call it before reading any result.
 */
#include "graphics/CSVGGraphics.h"

#include "graphics/IDrawSurface.h"
#include "graphics/PixelTests.h"

#include <cmath>
#include <memory>

namespace Orvik::Graphics
{
void CSVGGraphics::SetDocument(IConstSVGImage* document, bool owned)
{
    m_document.Set(document, owned);
    m_renderNeeded = true;
    Invalidate();
}

void CSVGGraphics::FitSizeToImage()
{
    const IConstSVGImage* const document = m_document.Get();
    if (document == nullptr)
    {
        SetSize(Core::C2DSize());
        return;
    }
    SetSize(Core::C2DSize(static_cast<int>(std::lround(document->GetWidth())),
                          static_cast<int>(std::lround(document->GetHeight()))));
}

// Needs a document; both callers check for null first. A document 50 wide in a drawer 100 wide is
// scaled by 2.0. A size of zero or less leaves the transform alone, which avoids dividing by zero.
void CSVGGraphics::ScaleToSize(IDrawSurface& surface) const
{
    const IConstSVGImage* const document = m_document.Get();
    const Core::C2DSize size = GetSize();
    if (document->GetWidth() > 0.0 && document->GetHeight() > 0.0)
    {
        surface.GetTransform().Scale(size.width / document->GetWidth(), size.height / document->GetHeight());
    }
}

void CSVGGraphics::Draw(IDrawSurface& surface)
{
    if (m_document.Get() != nullptr)
    {
        ScaleToSize(surface);
        m_document->Draw(surface);
    }
}

void CSVGGraphics::Render() const
{
    const Core::C2DSize size = GetSize();
    if (!m_renderNeeded && m_rendering.GetSize() == size)
    {
        return;
    }
    m_rendering.Resize(size);
    m_rendering.Clear();
    m_renderNeeded = false;
    // Set before the early exits, so a missing document or failed bitmap counts as transparent.
    m_hasTransparency = true;
    if (m_document.Get() == nullptr || m_rendering.GetHandle() == nullptr)
    {
        return;
    }
    {
        // The inner scope destroys the drawing surface before the pixels are examined.
        const std::unique_ptr<IDrawSurface> surface(m_rendering.CreateDrawSurface());
        if (surface == nullptr)
        {
            return;
        }
        ScaleToSize(*surface);
        m_document->Draw(*surface);
    }
    m_hasTransparency = HasTranslucentPixel(m_rendering);
}

bool CSVGGraphics::IsOpaque(const Core::C2DPoint& point) const
{
    Render();
    return m_document.Get() != nullptr && IsOpaquePixel(m_rendering, point);
}

bool CSVGGraphics::IsTransparent() const
{
    Render();
    return m_hasTransparency;
}
} // namespace Orvik::Graphics
