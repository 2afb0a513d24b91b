#pragma once

#include "graphics/ISharedBitmap.h"

#include <atomic>

namespace Orvik::Graphics
{
// A handle of a proxy manager on a bitmap of its target: the handles share
// one holder of one target reference, released with the last handle.
class CSharedBitmapProxy : public virtual ISharedBitmap
{
public:
    // Takes the target reference (not null).
    explicit CSharedBitmapProxy(ISharedBitmap* target);
    ~CSharedBitmapProxy() override;
    CSharedBitmapProxy(const CSharedBitmapProxy&) = delete;
    CSharedBitmapProxy& operator=(const CSharedBitmapProxy&) = delete;

    ISharedBitmap* Share() const override;
    ISharedBitmap* Share() override;
    int GetRefCount() const override;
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

private:
    struct Holder
    {
        ISharedBitmap* target;
        std::atomic<int> count;
    };

    explicit CSharedBitmapProxy(Holder* holder);

    Holder* m_holder;
};
} // namespace Orvik::Graphics
