/*
 * Wraps a bitmap handle in a reference-counted holder that images can share, and offers drawing,
 * clearing and pixel access on it. The handle is fetched from the holder at each use, so a newly
 * attached bitmap takes effect at once; without a holder it is null.
 */
#include "graphics/CBitmap.h"

#include "graphics/CPixelAccess.h"
#include "graphics/CSharedImage.h"
#include "graphics/CairoDrawSurface.h"
#include "graphics/CairoSurfaces.h"
#include "graphics/DIBSections.h"
#include "graphics/TDIBPixelAccess.h"
#include "windowing/gdi/GdiObjects.h"

#include <cstring>

namespace Orvik::Graphics
{
// The new holder's first reference becomes this object's, so no AddRef is needed.
CBitmap::CBitmap(wl::HBITMAP bitmap) : m_holder(new CSharedHandle(wl::ToObject(bitmap), true)) {}

CBitmap::CBitmap(CSharedHandle* holder) : m_holder(holder)
{
    if (m_holder != nullptr)
    {
        // The caller keeps its own reference; this one is given back by SetHolder in the
        // destructor.
        m_holder->AddRef();
    }
}

CBitmap::~CBitmap()
{
    SetHolder(nullptr);
}

// Takes over a reference already counted for this object and adds none. The old holder is released
// first, so the current holder must not be passed in again.
void CBitmap::SetHolder(CSharedHandle* holder)
{
    if (m_holder != nullptr)
    {
        m_holder->Release();
    }
    m_holder = holder;
}

void CBitmap::Attach(wl::HBITMAP bitmap)
{
    SetHolder(new CSharedHandle(wl::ToObject(bitmap), true));
}

wl::HBITMAP CBitmap::GetHandle() const
{
    return m_holder != nullptr ? reinterpret_cast<wl::HBITMAP>(m_holder->GetHandle()) : nullptr;
}

Core::C2DSize CBitmap::GetSize() const
{
    return GetBitmapSize(GetHandle());
}

int CBitmap::GetBitsPerPixel() const
{
    return GetBitmapBitsPerPixel(GetHandle());
}

void* CBitmap::GetBits()
{
    return GetBitmapBits(GetHandle());
}

const void* CBitmap::GetBits() const
{
    return GetBitmapBits(GetHandle());
}

IDrawSurface* CBitmap::CreateDrawSurface()
{
    cairo_surface_t* const surface = CairoSurfaceForBitmapWithDC(*this);
    if (surface == nullptr)
    {
        return nullptr;
    }
    cairo_t* const cairo = cairo_create(surface);
    // The context holds its own reference to the surface, so this one can go even if creation
    // failed.
    cairo_surface_destroy(surface);
    // Cairo reports failure through the status of a context that must still be destroyed, not
    // through null.
    if (cairo_status(cairo) != CAIRO_STATUS_SUCCESS)
    {
        cairo_destroy(cairo);
        return nullptr;
    }
    auto* const drawSurface = new CairoDrawSurface(cairo);
    cairo_destroy(cairo);
    return drawSurface;
}

IDrawSurface* CBitmap::CreateDrawSurface() const
{
    return const_cast<CBitmap*>(this)->CreateDrawSurface();
}

void CBitmap::Clear()
{
    const int depth = GetBitsPerPixel();
    void* const bits = GetBits();
    // Other depths are left untouched.
    if (bits == nullptr || (depth != 8 && depth != 16 && depth != 24 && depth != 32))
    {
        return;
    }
    const Core::C2DSize size = GetSize();
    // Rows are padded to 32 bits: 3 pixels at 24 bits make 72 bits, (72 + 31) >> 5 = 3 words, or
    // 12 bytes.
    const std::size_t stride = ((static_cast<std::size_t>(size.width) * depth + 31) >> 5) * 4;
    std::memset(bits, 0, stride * static_cast<std::size_t>(size.height));
}

ISharedImage* CBitmap::CreateImage()
{
    // The image receives the holder itself, not a copy of the pixels.
    return new CSharedImage(m_holder);
}

IRGBPixelAccess* CBitmap::CreatePixelAccess()
{
    void* const bits = GetBits();
    // Applies to every depth, including those the default case serves through the handle.
    if (bits == nullptr)
    {
        return nullptr;
    }
    const Core::C2DSize size = GetSize();
    const int depth = GetBitsPerPixel();
    const std::size_t stride = ((static_cast<std::size_t>(size.width) * depth + 31) >> 5) * 4;
    // The iterator type fixes how a pixel is read at each depth, while size and stride are passed
    // alike.
    switch (depth)
    {
    case 8:
        return new TDIBPixelAccess<CDIB8MonoIterator>(bits, size.width, size.height, stride);
    case 16:
        return new TDIBPixelAccess<CDIB16BGRIterator>(bits, size.width, size.height, stride);
    case 24:
        return new TDIBPixelAccess<CDIB24BGRIterator>(bits, size.width, size.height, stride);
    case 32:
        return new TDIBPixelAccess<CDIB32BGRIterator>(bits, size.width, size.height, stride);
    default:
        return new CSysBitmapPixelAccess(GetHandle());
    }
}

IRGBPixelAccess* CBitmap::CreatePixelAccess() const
{
    return const_cast<CBitmap*>(this)->CreatePixelAccess();
}
} // namespace Orvik::Graphics
