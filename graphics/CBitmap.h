#pragma once

#include "graphics/CSharedHandle.h"
#include "graphics/IBitmap.h"

namespace Orvik::Graphics
{
// A bitmap over a native bitmap, held through a shared handle.
class CBitmap : public virtual IBitmap
{
public:
    // Owns the bitmap (null: no pixels).
    explicit CBitmap(wl::HBITMAP bitmap);
    ~CBitmap() override;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    // Replaces the pixels by the bitmap, owned (null allowed).
    virtual void Attach(wl::HBITMAP bitmap);

    wl::HBITMAP GetHandle() const override;
    Core::C2DSize GetSize() const override;
    int GetBitsPerPixel() const override;
    void* GetBits() override;
    const void* GetBits() const override;
    IDrawSurface* CreateDrawSurface() override;
    IDrawSurface* CreateDrawSurface() const override;
    void Clear() override;
    ISharedImage* CreateImage() override;
    IRGBPixelAccess* CreatePixelAccess() override;
    IRGBPixelAccess* CreatePixelAccess() const override;

protected:
    // Shares the holder (one more reference).
    explicit CBitmap(CSharedHandle* holder);
    void SetHolder(CSharedHandle* holder);

    CSharedHandle* m_holder = nullptr;
};
} // namespace Orvik::Graphics
