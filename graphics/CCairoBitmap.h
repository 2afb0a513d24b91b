#pragma once

#include "graphics/IBitmap.h"

#include <cairo.h>

namespace Orvik::Graphics
{
// A bitmap view of a cairo surface (one reference held). Only image
// surfaces have pixels; other surfaces (a window DC's target) give a view
// without them.
class CCairoBitmap : public IBitmap
{
public:
    explicit CCairoBitmap(cairo_surface_t* surface);
    ~CCairoBitmap() override;
    CCairoBitmap(const CCairoBitmap&) = delete;
    CCairoBitmap& operator=(const CCairoBitmap&) = delete;

    wl::HBITMAP GetHandle() const override { return nullptr; }
    Core::C2DSize GetSize() const override;
    int GetBitsPerPixel() const override;
    void* GetBits() override;
    const void* GetBits() const override;
    IDrawSurface* CreateDrawSurface() override;
    IDrawSurface* CreateDrawSurface() const override;
    void Clear() override;
    ISharedImage* CreateImage() override { return nullptr; }
    IRGBPixelAccess* CreatePixelAccess() override;
    IRGBPixelAccess* CreatePixelAccess() const override;

private:
    bool IsImage() const;

    cairo_surface_t* m_surface;
};
} // namespace Orvik::Graphics
