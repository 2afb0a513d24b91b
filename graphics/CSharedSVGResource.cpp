/*
 * Draws a shared SVG document as vectors, and renders it to bitmaps for callers that need pixels.
 * The logical size is fixed at construction. Hit tests and the transparency query share one
 * rendering at the resource's scale, made at the first of them and kept.
 */
#include "graphics/CSharedSVGResource.h"

#include "foundation/core/CScopedLock.h"
#include "graphics/CSharedBitmap.h"
#include "graphics/IConstSVGImage.h"
#include "graphics/IDrawSurface.h"
#include "graphics/IGraphicResourcesManager.h"
#include "graphics/PixelTests.h"
#include "graphics/SVGImages.h"

#include <cmath>

namespace Orvik::Graphics
{
CSharedSVGResource::CSharedSVGResource(Document* document, double scale, IGraphicResourcesManager* manager,
                                       const char* path)
    : m_document(document), m_scale(scale), m_manager(manager), m_path(path != nullptr ? path : "")
{
    const IConstSVGImage& image = m_document->Get();
    // Rounded to whole units: 15 wide at scale 1.5 is 22.5 and becomes 23.
    m_size = Core::C2DSize(static_cast<int>(std::lround(image.GetWidth() * scale)),
                           static_cast<int>(std::lround(image.GetHeight() * scale)));
}

CSharedSVGResource::~CSharedSVGResource()
{
    m_hitTest.reset();
    if (m_manager != nullptr)
    {
        const Core::CScopedLock lock(*m_manager);
        m_document->Release();
    }
    else
    {
        m_document->Release();
    }
}

ISharedBitmap* CSharedSVGResource::GetBitmapForScale(double scale) const
{
    if (m_manager != nullptr)
    {
        // The manager is asked first; when it has no bitmap to give, the document is rendered
        // here.
        if (ISharedBitmap* const bitmap = m_manager->FindScaledBitmap(m_path.c_str(), scale * m_scale, false))
        {
            return bitmap;
        }
    }
    const wl::HBITMAP bitmap = RasterizeSVGImage(m_document->Get(), scale * m_scale, nullptr);
    return bitmap != nullptr ? new CSharedBitmap(bitmap) : nullptr;
}

const ISharedBitmap* CSharedSVGResource::GetHitTestBitmap() const
{
    // The flag, not the pointer, records the attempt, so a failed rendering is not tried again.
    // After a failure the resource counts as transparent and no point is a hit.
    if (!m_hitTestMade)
    {
        m_hitTestMade = true;
        m_hitTest.reset(GetBitmapForScale(1.0));
        m_hasTransparency = m_hitTest == nullptr || HasTranslucentPixel(*m_hitTest);
    }
    return m_hitTest.get();
}

bool CSharedSVGResource::HasTransparency() const
{
    // Called for its side effect of setting m_hasTransparency.
    GetHitTestBitmap();
    return m_hasTransparency;
}

const void* CSharedSVGResource::GetSourceIdentity() const
{
    return &m_document->Get();
}

void CSharedSVGResource::Draw(IDrawSurface& surface)
{
    const IConstSVGImage& image = m_document->Get();
    if (image.GetWidth() > 0.0 && image.GetHeight() > 0.0)
    {
        // Each axis is stretched to the rounded size: 15 wide shown as 23 is scaled by 23 / 15,
        // not by 1.5.
        surface.GetTransform().Scale(m_size.width / image.GetWidth(), m_size.height / image.GetHeight());
    }
    image.Draw(surface);
}

bool CSharedSVGResource::IsOpaque(const Core::C2DPoint& point) const
{
    // Points outside are answered without making the rendering.
    if (point.x < 0 || point.y < 0 || point.x >= m_size.width || point.y >= m_size.height)
    {
        return false;
    }
    const ISharedBitmap* const bitmap = GetHitTestBitmap();
    return bitmap != nullptr && IsOpaquePixel(*bitmap, point);
}
} // namespace Orvik::Graphics
