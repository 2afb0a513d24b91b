/*
 * Draws catalog image 0 into the drawer's rectangle in one of three fill modes. Draw snaps and
 * clips the rectangle, then either draws the image directly (plain) or paints a bitmap obtained
 * from GetTiledCache or GetStretchedCache. Both cached modes share m_cache; m_cacheDirty marks its
 * pixels as stale after a change of image or mode, and ResizeCache sets it when the bitmap changes
 * size. Opacity is split the same way: cached modes apply it while painting, plain mode hands it
 * to the catalog.
 */
#include "graphics/CImageGraphics.h"

#include "graphics/CEmptyResource.h"
#include "graphics/DrawColor.h"
#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/DrawTypes.h"
#include "graphics/IDrawSurface.h"
#include "graphics/ISharedBitmap.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace Orvik::Graphics
{
CImageGraphics::CImageGraphics()
{
    m_catalog.SetImage(0, new CEmptyResource(), nullptr);
}

void CImageGraphics::SetImage(ISharedImageResource* image, ISharedImageResource* mask)
{
    m_catalog.SetImage(0, image, mask);
    m_cacheDirty = true;
}

void CImageGraphics::SetFillMode(int mode)
{
    if (mode != m_fillMode)
    {
        m_fillMode = mode;
        // Both cached modes render into the same bitmap, so tiles left from repeat mode would
        // otherwise be painted as the stretched picture.
        m_cacheDirty = true;
        Invalidate();
    }
}

// Affects only the transform that Draw applies. The cache is built without regard to the stretch
// flags, so it need not be rendered again.
void CImageGraphics::SetStretchWidth(bool stretch)
{
    if (stretch != m_stretchWidth)
    {
        m_stretchWidth = stretch;
        Invalidate();
    }
}

void CImageGraphics::SetStretchHeight(bool stretch)
{
    if (stretch != m_stretchHeight)
    {
        m_stretchHeight = stretch;
        Invalidate();
    }
}

void CImageGraphics::SetSnapEdges(int edges)
{
    if (edges != m_snapEdges)
    {
        m_snapEdges = edges;
        Invalidate();
    }
}

void CImageGraphics::ResizeCache(const Core::C2DSize& size)
{
    if (m_cache.GetSize() != size)
    {
        m_cache.Resize(size);
        m_cacheDirty = true;
    }
}

const IBitmap& CImageGraphics::GetTiledCache(double sx, double sy)
{
    // One scale serves both axes: for 1.0 and 2.0 the picture for 2.0 is requested, so the finer
    // axis decides the detail.
    const double scale = std::max(sx, sy);
    if (scale == m_cachedScale && !m_cacheDirty)
    {
        return m_cache;
    }
    m_cachedScale = scale;
    ISharedImageResource* const image = m_catalog.GetImage(0);
    const std::unique_ptr<ISharedBitmap> picture(image != nullptr ? image->GetBitmapForScale(scale)
                                                                  : nullptr);
    const Core::C2DSize imageSize = GetImageSize();
    const Core::C2DSize size = GetSize();
    if (picture != nullptr && imageSize.width != 0 && imageSize.height != 0)
    {
        const Core::C2DSize pixels = picture->GetSize();
        // Keeps the picture's pixel density. A picture 20 pixels wide for an image 10 wide, in a
        // drawer 100 wide, gives 20 / 10 * 100 = 200 cache pixels, which is ten tiles across.
        ResizeCache(Core::C2DSize(
            static_cast<int>(std::lround(static_cast<double>(pixels.width) / imageSize.width * size.width)),
            static_cast<int>(
                std::lround(static_cast<double>(pixels.height) / imageSize.height * size.height))));
    }
    if (m_cacheDirty)
    {
        m_cache.Clear();
        const std::unique_ptr<IDrawSurface> surface(m_cache.CreateDrawSurface());
        if (surface != nullptr && picture != nullptr)
        {
            surface->GetSource().SetBitmap(*picture, 0, 0, kExtendRepeat, kFilterBilinear);
            surface->Paint();
        }
        m_cacheDirty = false;
    }
    return m_cache;
}

// Renders the image at device resolution: a drawer 50 wide at scale 2.0 gets a cache 100 wide, and
// an image 200 wide is drawn into it at 100 / 200 = 0.5.
const IBitmap& CImageGraphics::GetStretchedCache(double sx, double sy)
{
    const Core::C2DSize size = GetSize();
    ResizeCache(Core::C2DSize(static_cast<int>(std::lround(size.width * sx)),
                              static_cast<int>(std::lround(size.height * sy))));
    if (m_cacheDirty)
    {
        m_cache.Clear();
        const std::unique_ptr<IDrawSurface> surface(m_cache.CreateDrawSurface());
        ISharedImageResource* const image = m_catalog.GetImage(0);
        const Core::C2DSize imageSize = GetImageSize();
        if (surface != nullptr && image != nullptr && imageSize.width != 0 && imageSize.height != 0)
        {
            const Core::C2DSize cache = m_cache.GetSize();
            // Uses the rounded cache size instead of sx and sy, so the image fills the bitmap
            // exactly: 33 * 1.5 = 49.5 becomes 50 pixels, and the image is scaled to 50.
            surface->GetTransform().Scale(static_cast<double>(cache.width) / imageSize.width,
                                          static_cast<double>(cache.height) / imageSize.height);
            image->SetPadEdges(true);
            image->Draw(*surface);
            // Padding is a setting of the image itself, so it is switched off again for later
            // draws of the same resource.
            image->SetPadEdges(false);
        }
        // Cleared even if nothing could be drawn, so an unusable image is not tried again on each
        // Draw.
        m_cacheDirty = false;
    }
    return m_cache;
}

void CImageGraphics::Draw(IDrawSurface& surface)
{
    const Core::C2DSize imageSize = GetImageSize();
    const Core::C2DSize size = GetSize();
    ISharedImageResource* const image = m_catalog.GetImage(0);
    if (image == nullptr || imageSize.width == 0 || imageSize.height == 0 || size.width == 0 ||
        size.height == 0)
    {
        return;
    }
    Geometry::Rectangle<double> rect(0, 0, size.width, size.height);
    // Snapping may change the rectangle. From here on rect is the area to cover and size the
    // drawer's nominal size.
    SnapRectangleToDevicePixels(surface, rect, m_snapEdges);
    surface.SaveState();
    surface.GetPath().Clear();
    surface.GetPath().Rectangle(rect.x, rect.y, rect.width, rect.height);
    surface.ClipWithPath();
    if (!IsZeroSized(surface))
    {
        surface.GetTransform().Translate(rect.x, rect.y);
        double sx = 1.0;
        double sy = 1.0;
        if (m_fillMode == kFillPlain)
        {
            // Each axis is scaled only on request: an image 40 wide in a rectangle 100 wide gets
            // the factor 2.5 across and keeps 1.0 down if m_stretchHeight is off.
            if (m_stretchWidth)
            {
                surface.GetTransform().Scale(rect.width / imageSize.width, 1.0);
            }
            if (m_stretchHeight)
            {
                surface.GetTransform().Scale(1.0, rect.height / imageSize.height);
            }
            const bool pad = m_stretchWidth || m_stretchHeight;
            if (pad)
            {
                image->SetPadEdges(true);
            }
            image->Draw(surface);
            image->SetPadEdges(false);
        }
        else if (m_fillMode == kFillRepeat)
        {
            surface.GetDeviceScale(sx, sy);
            const IBitmap& tile = GetTiledCache(sx, sy);
            const Core::C2DSize tileSize = tile.GetSize();
            if (tileSize.width != 0 && tileSize.height != 0)
            {
                // Converts tile pixels to drawer units: 200 cache pixels for a drawer 100 wide
                // give 0.5.
                const double ratioX = static_cast<double>(size.width) / tileSize.width;
                const double ratioY = static_cast<double>(size.height) / tileSize.height;
                surface.GetTransform().Scale(ratioX, ratioY);
                double coveredWidth = rect.width;
                double coveredHeight = rect.height;
                // Without stretching, a rectangle snapped from 100 to 101 needs 101 / 0.5 = 202
                // tile pixels, two more than the tile has. With stretching, the factor 1.01
                // already supplies the extra width, so 100 / 0.5 = 200 pixels are enough.
                if (m_stretchWidth)
                {
                    surface.GetTransform().Scale(rect.width / size.width, 1.0);
                    coveredWidth = size.width;
                }
                if (m_stretchHeight)
                {
                    surface.GetTransform().Scale(1.0, rect.height / size.height);
                    coveredHeight = size.height;
                }
                surface.GetSource().SetBitmap(tile, 0, 0, kExtendPad, kFilterBilinear);
                surface.GetPath().Clear();
                surface.GetPath().Rectangle(0, 0, coveredWidth / ratioX, coveredHeight / ratioY);
                surface.ClipWithPath();
                if (m_opacity == 1.0)
                {
                    surface.Paint();
                }
                else
                {
                    surface.PaintWithAlpha(m_opacity);
                }
            }
        }
        else if (m_fillMode == kFillStretch)
        {
            surface.GetDeviceScale(sx, sy);
            const IBitmap& cache = GetStretchedCache(sx, sy);
            const Core::C2DSize cacheSize = cache.GetSize();
            if (cacheSize.width != 0 && cacheSize.height != 0)
            {
                surface.GetTransform().Scale(rect.width / cacheSize.width, rect.height / cacheSize.height);
                surface.GetSource().SetBitmap(cache, 0, 0, kExtendNone, kFilterBilinear);
                surface.GetPath().Clear();
                surface.GetPath().Rectangle(0, 0, cacheSize.width, cacheSize.height);
                surface.ClipWithPath();
                surface.PaintWithAlpha(m_opacity);
            }
        }
    }
    // Removes the clip and all scaling and translation made since SaveState, so the caller gets
    // its surface state back.
    surface.RestoreState();
}

bool CImageGraphics::IsOpaque(const Core::C2DPoint& point) const
{
    const Core::C2DSize imageSize = GetImageSize();
    Core::C2DPoint mapped = point;
    if (m_fillMode == kFillRepeat)
    {
        if (imageSize.width == 0 || imageSize.height == 0)
        {
            return false;
        }
        mapped = Core::C2DPoint(point.x % imageSize.width, point.y % imageSize.height);
    }
    else if (m_fillMode == kFillStretch)
    {
        const Core::C2DSize size = GetSize();
        if (size.width == 0 || size.height == 0)
        {
            return false;
        }
        // Maps the point back to image pixels: x = 75 in a drawer 100 wide with an image 40 wide
        // is 30. For x = -1 the quotient is -0.4, which floor turns into -1, still outside; a
        // plain cast would give 0, a point inside.
        mapped = Core::C2DPoint(
            static_cast<int>(std::floor(static_cast<double>(point.x) * imageSize.width / size.width)),
            static_cast<int>(std::floor(static_cast<double>(point.y) * imageSize.height / size.height)));
    }
    return m_catalog.HitTest(0, mapped, Core::C2DPoint());
}

bool CImageGraphics::SetOpacity(double opacity)
{
    if (m_fillMode == kFillRepeat || m_fillMode == kFillStretch)
    {
        m_opacity = opacity;
        return true;
    }
    const bool accepted = m_catalog.SetImageOpacity(0, opacity);
    m_opacity = accepted ? opacity : 1.0;
    return accepted;
}

bool CImageGraphics::IsTransparent() const
{
    if (m_fillMode == kFillRepeat || m_fillMode == kFillStretch)
    {
        return m_catalog.IsImageTransparent(0);
    }
    const Core::C2DSize imageSize = GetImageSize();
    const Core::C2DSize size = GetSize();
    // Plain mode also answers true for an image smaller than the drawer, such as 80 in a width of
    // 100, because it may leave part of the area bare.
    return m_catalog.IsImageTransparent(0) || imageSize.width < size.width || imageSize.height < size.height;
}
} // namespace Orvik::Graphics
