#pragma once

#include "graphics/IRGBPixelAccess.h"
#include "windowing/core/Types.h"

namespace Orvik::Graphics
{
// Pixel access through a device context (GDI's pixel calls).
class CPixelAccess : public IRGBPixelAccess
{
public:
    explicit CPixelAccess(wl::HDC dc) : m_dc(dc) {}
    Core::CColor GetPixel(const Core::C2DPoint& point) const override;
    void SetPixel(const Core::C2DPoint& point, const Core::CColor& color) override;

protected:
    wl::HDC m_dc;
};

// Pixel access to a bitmap of any depth, selected into a memory DC for the
// access's whole life.
class CSysBitmapPixelAccess : public CPixelAccess
{
public:
    explicit CSysBitmapPixelAccess(wl::HBITMAP bitmap);
    ~CSysBitmapPixelAccess() override;
    CSysBitmapPixelAccess(const CSysBitmapPixelAccess&) = delete;
    CSysBitmapPixelAccess& operator=(const CSysBitmapPixelAccess&) = delete;

private:
    wl::HGDIOBJ m_previous = nullptr;
};
} // namespace Orvik::Graphics
