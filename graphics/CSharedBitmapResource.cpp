/*
 * Draws a bitmap at a logical size derived from its pixels and the draw scale. When the device
 * scale gives whole device pixels, drawing uses a cached copy made for that scale, fetched from
 * the manager or rescaled from the base bitmap; otherwise it stretches the base bitmap. Hit tests
 * read the base bitmap.
 */
#include "graphics/CSharedBitmapResource.h"

#include "graphics/DrawTypes.h"
#include "graphics/IDrawSurface.h"
#include "graphics/IGraphicResourcesManager.h"
#include "graphics/ISharedBitmap.h"
#include "graphics/PixelTests.h"
#include "graphics/RescaledBitmap.h"

#include <cmath>

namespace Orvik::Graphics
{
namespace
{
// Above this width or height in device pixels, Draw makes no copy and stretches the base bitmap.
constexpr double kMaxDevicePixels = 32767.0;
} // namespace

// Rounding the logical size first can put it a pixel away from the scaled picture. For a 101x50
// picture with a 0.5 and b 1, logical 51x25, 101 * 0.5 rounds to 51 and a stays. With a 0.75 and b
// 1.5 the goal is 77x38 but 101 * 0.75 rounds to 76, so the result is 77 / 101, about 0.762, which
// gives 77x38.
double AdjustScaleToPixelGrid(double a, double b, double pixelWidth, double pixelHeight,
                              const Core::C2DSize& logical)
{
    if (logical.width == 0 || logical.height == 0 || pixelWidth <= 0.0 || pixelHeight <= 0.0)
    {
        return a;
    }
    const double width = std::round(logical.width * b);
    const double height = std::round(logical.height * b);
    if (std::round(pixelWidth * a) == width && std::round(pixelHeight * a) == height)
    {
        return a;
    }
    // The longer side sets the scale, as rounding is the smaller share of it; the height decides
    // for a square.
    return pixelHeight < pixelWidth ? width / pixelWidth : height / pixelHeight;
}

CSharedBitmapResource::CSharedBitmapResource(ISharedBitmap* bitmap, double drawScale, bool hasAlpha,
                                             IGraphicResourcesManager* manager, const char* key)
    : m_bitmap(bitmap), m_drawScale(drawScale), m_hasAlpha(hasAlpha), m_manager(manager),
      m_key(key != nullptr ? key : "")
{
}

CSharedBitmapResource::~CSharedBitmapResource() = default;

Core::C2DSize CSharedBitmapResource::GetSize() const
{
    if (m_bitmap == nullptr)
    {
        return {};
    }
    const Core::C2DSize pixels = m_bitmap->GetSize();
    // The picture's size at scale 1 is pixels / load scale; drawn at load
    // scale times draw scale, that is pixels times draw scale.
    return Core::C2DSize(static_cast<int>(std::lround(pixels.width * m_drawScale)),
                         static_cast<int>(std::lround(pixels.height * m_drawScale)));
}

ISharedBitmap* CSharedBitmapResource::GetBitmapForScale(double scale) const
{
    if (m_bitmap == nullptr || m_loadScale <= 0.0)
    {
        return nullptr;
    }
    const Core::C2DSize pixels = m_bitmap->GetSize();
    // The target is relative to the picture at scale 1: load scale 2, draw scale 0.5 and device
    // scale 1.5 give 1.5 before adjustment.
    const double target =
        AdjustScaleToPixelGrid(m_loadScale * m_drawScale * scale, scale, pixels.width / m_loadScale,
                               pixels.height / m_loadScale, GetSize());
    if (m_manager != nullptr)
    {
        return m_manager->FindScaledBitmap(m_key.c_str(), target, m_maskCache);
    }
    // The base bitmap already carries the load scale, so it is divided out: a target of 1.5 on a
    // bitmap loaded at 2 rescales by 0.75.
    return CreateRescaledBitmap(*m_bitmap, target / m_loadScale);
}

const void* CSharedBitmapResource::GetSourceIdentity() const
{
    return m_bitmap != nullptr ? m_bitmap->GetHandle() : nullptr;
}

void CSharedBitmapResource::Draw(IDrawSurface& surface)
{
    if (m_bitmap == nullptr)
    {
        return;
    }
    const Core::C2DSize size = GetSize();
    double sx = 1.0;
    double sy = 1.0;
    surface.GetDeviceScale(sx, sy);
    const double deviceWidth = size.width * sx;
    const double deviceHeight = size.height * sy;
    const IBitmap* drawn = m_bitmap.get();
    // A copy must fit the device grid exactly: 32 units at scale 1.5 are 48 pixels and qualify, 33
    // units are 49.5 and do not.
    if (sx == sy && deviceWidth == std::round(deviceWidth) && deviceHeight == std::round(deviceHeight) &&
        deviceWidth <= kMaxDevicePixels && deviceHeight <= kMaxDevicePixels)
    {
        const Core::C2DSize wanted(static_cast<int>(deviceWidth), static_cast<int>(deviceHeight));
        if (m_deviceBitmap == nullptr || m_deviceBitmap->GetSize() != wanted)
        {
            m_deviceBitmap.reset(GetBitmapForScale(sx));
        }
        // If no copy could be had, the base bitmap stays the one drawn.
        if (m_deviceBitmap != nullptr)
        {
            drawn = m_deviceBitmap.get();
        }
    }
    const Core::C2DSize pixels = drawn->GetSize();
    if (pixels.width == 0 || pixels.height == 0)
    {
        return;
    }
    surface.SaveState();
    // From here one unit is one pixel of the drawn bitmap. A 48 pixel copy of 32 units is scaled
    // by 2/3, which cancels a device scale of 1.5 and maps pixels one to one.
    surface.GetTransform().Scale(static_cast<double>(size.width) / pixels.width,
                                 static_cast<double>(size.height) / pixels.height);
    surface.GetSource().SetBitmap(*drawn, 0, 0, m_padEdges ? kExtendPad : kExtendNone, kFilterBilinear);
    surface.GetPath().Clear();
    surface.GetPath().Rectangle(0, 0, pixels.width, pixels.height);
    // With padded edges the source continues past the bitmap; the clip keeps the paint inside it.
    surface.ClipWithPath();
    if (m_opacity != 1.0)
    {
        surface.PaintWithAlpha(m_opacity);
    }
    else
    {
        surface.Paint();
    }
    surface.RestoreState();
}

bool CSharedBitmapResource::IsOpaque(const Core::C2DPoint& point) const
{
    if (m_bitmap == nullptr)
    {
        return false;
    }
    Core::C2DPoint pixel = point;
    // Logical points go back to base pixels: at draw scale 0.5, x 10 reads pixel 20. A zero scale
    // skips the division.
    if (m_drawScale != 1.0 && m_drawScale != 0.0)
    {
        pixel = Core::C2DPoint(static_cast<int>(std::lround(point.x / m_drawScale)),
                               static_cast<int>(std::lround(point.y / m_drawScale)));
    }
    return IsBrightPixel(*m_bitmap, pixel);
}

bool CSharedBitmapResource::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}
} // namespace Orvik::Graphics
