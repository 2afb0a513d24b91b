/*
 * Creates DIB sections and remembers their depth, so that a bitmap whose pixels were released can
 * still be resized to one of the same depth.
 */
#include "graphics/CDIBBitmap.h"

#include "graphics/DIBSections.h"

namespace Orvik::Graphics
{
CDIBBitmap::CDIBBitmap(const Core::C2DSize& size, int bitsPerPixel)
    : CSharedBitmap(CreateDIBSectionBitmap(size, bitsPerPixel)), m_bitsPerPixel(bitsPerPixel)
{
}

int CDIBBitmap::GetBitsPerPixel() const
{
    if (GetHandle() != nullptr)
    {
        m_bitsPerPixel = GetBitmapBitsPerPixel(GetHandle());
    }
    return m_bitsPerPixel;
}

void CDIBBitmap::Resize(const Core::C2DSize& size)
{
    if (size.width > 0 && size.height > 0 && !(size == GetSize()))
    {
        // The depth is read while the old bitmap is still attached.
        Attach(CreateDIBSectionBitmap(size, GetBitsPerPixel()));
    }
    else
    {
        Attach(nullptr);
    }
}
} // namespace Orvik::Graphics
