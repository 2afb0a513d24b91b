#pragma once

#include "graphics/CSharedHandle.h"
#include "graphics/IImage.h"

namespace Orvik::Graphics
{
// A native image held through a shared handle.
class CImage : public virtual IImage
{
public:
    // Owns the bitmap.
    explicit CImage(wl::HBITMAP bitmap);
    // Shares the holder (one more reference; null: no image).
    explicit CImage(CSharedHandle* holder);
    ~CImage() override;
    CImage(const CImage&) = delete;
    CImage& operator=(const CImage&) = delete;

    wl::HBITMAP GetHandle() const override;
    wl::HBITMAP GetHandle() override;
    Core::C2DSize GetSize() const override;
    int GetBitsPerPixel() const override;

protected:
    CSharedHandle* m_holder;
};
} // namespace Orvik::Graphics
