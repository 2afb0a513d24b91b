/*
 * Wraps a GDI bitmap in a counted handle and lets cairo draw on it. Attach installs the bitmap,
 * GetHandle reads it back for the size and for drawing, and CDDBOffscreen attaches one at
 * construction. Until then the handle is null.
 */
#include "graphics/COffscreen.h"

#include "foundation/runtime/IDynamicObject.h"
#include "graphics/CairoDrawSurface.h"
#include "graphics/CairoSurfaces.h"
#include "graphics/DIBSections.h"
#include "graphics/DrawTypes.h"
#include "windowing/gdi/DibSection.h"
#include "windowing/gdi/GdiObjects.h"

namespace Orvik::Graphics
{
COffscreen::~COffscreen()
{
    if (m_holder != nullptr)
    {
        m_holder->Release();
    }
}

wl::HBITMAP COffscreen::GetHandle() const
{
    return m_holder != nullptr ? reinterpret_cast<wl::HBITMAP>(m_holder->GetHandle()) : nullptr;
}

wl::HBITMAP COffscreen::GetHandle()
{
    return static_cast<const COffscreen*>(this)->GetHandle();
}

Core::C2DSize COffscreen::GetSize() const
{
    return GetBitmapSize(GetHandle());
}

IDrawSurface* COffscreen::CreateDrawSurface(const Runtime::IDynamicObject* reference) const
{
    return const_cast<COffscreen*>(this)->CreateDrawSurface(reference);
}

// The caller owns the returned surface. The reference object is ignored here.
IDrawSurface* COffscreen::CreateDrawSurface(const Runtime::IDynamicObject*)
{
    cairo_surface_t* const surface = CairoSurfaceForNativeBitmap(GetHandle());
    if (surface == nullptr)
    {
        return nullptr;
    }
    cairo_t* const cairo = cairo_create(surface);
    // The cairo context holds its own reference to the surface, so ours can go at once, before the
    // error check.
    cairo_surface_destroy(surface);
    // cairo_create reports failure through the context's status instead of returning null, and
    // even a failed context must be destroyed.
    if (cairo_status(cairo) != CAIRO_STATUS_SUCCESS)
    {
        cairo_destroy(cairo);
        return nullptr;
    }
    auto* const drawSurface = new CairoDrawSurface(cairo);
    cairo_destroy(cairo);
    return drawSurface;
}

void COffscreen::Attach(wl::HBITMAP bitmap)
{
    if (m_holder != nullptr)
    {
        m_holder->Release();
    }
    // The holder starts with one reference, ours, which the destructor or the next Attach
    // releases.
    m_holder = new CSharedHandle(wl::ToObject(bitmap), true);
}

CDDBOffscreen::CDDBOffscreen(const Core::C2DSize& size, const Runtime::IDynamicObject* reference)
{
    if (size.width == 0 || size.height == 0)
    {
        return;
    }
    const void* const dc = reference != nullptr ? reference->GetInterface(kDeviceContextId) : nullptr;
    Attach(wl::CreateCompatibleBitmap(static_cast<wl::HDC>(const_cast<void*>(dc)), size.width, size.height));
}
} // namespace Orvik::Graphics
