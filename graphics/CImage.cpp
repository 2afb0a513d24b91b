/*
 * Gives access to a native bitmap through a reference-counted holder, which the constructor
 * creates or shares and the destructor releases. Size and depth are read from the handle at each
 * call.
 */
#include "graphics/CImage.h"

#include "graphics/DIBSections.h"
#include "windowing/gdi/GdiObjects.h"

namespace Orvik::Graphics
{
CImage::CImage(wl::HBITMAP bitmap) : m_holder(new CSharedHandle(wl::ToObject(bitmap), true)) {}

CImage::CImage(CSharedHandle* holder) : m_holder(holder)
{
    if (m_holder != nullptr)
    {
        m_holder->AddRef();
    }
}

CImage::~CImage()
{
    if (m_holder != nullptr)
    {
        m_holder->Release();
    }
}

wl::HBITMAP CImage::GetHandle() const
{
    return m_holder != nullptr ? reinterpret_cast<wl::HBITMAP>(m_holder->GetHandle()) : nullptr;
}

wl::HBITMAP CImage::GetHandle()
{
    // The cast selects the const overload; without it this method would call itself endlessly.
    return static_cast<const CImage*>(this)->GetHandle();
}

Core::C2DSize CImage::GetSize() const
{
    return GetBitmapSize(GetHandle());
}

int CImage::GetBitsPerPixel() const
{
    return GetBitmapBitsPerPixel(GetHandle());
}
} // namespace Orvik::Graphics
