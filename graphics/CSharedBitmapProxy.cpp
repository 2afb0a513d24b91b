/*
 * Forwards each bitmap call to one target, reached through a holder that the proxies count.
 * Sharing adds a proxy to that holder and takes no further reference from the target, so the count
 * reported is that of proxies. The last proxy destroyed deletes the target and the holder.
 */
#include "graphics/CSharedBitmapProxy.h"

namespace Orvik::Graphics
{
CSharedBitmapProxy::CSharedBitmapProxy(ISharedBitmap* target) : m_holder(new Holder{target, 1}) {}

CSharedBitmapProxy::CSharedBitmapProxy(Holder* holder) : m_holder(holder)
{
    // Relaxed order is enough: the proxy being shared keeps the holder alive during the increment.
    m_holder->count.fetch_add(1, std::memory_order_relaxed);
}

CSharedBitmapProxy::~CSharedBitmapProxy()
{
    // fetch_sub gives the count before the decrement, so 1 means the last proxy. The ordering
    // makes the other threads' earlier work on the target visible before it is deleted.
    if (m_holder->count.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        delete m_holder->target;
        delete m_holder;
    }
}

ISharedBitmap* CSharedBitmapProxy::Share() const
{
    return new CSharedBitmapProxy(m_holder);
}

ISharedBitmap* CSharedBitmapProxy::Share()
{
    return new CSharedBitmapProxy(m_holder);
}

int CSharedBitmapProxy::GetRefCount() const
{
    return m_holder->count.load(std::memory_order_acquire);
}

wl::HBITMAP CSharedBitmapProxy::GetHandle() const
{
    return m_holder->target->GetHandle();
}

Core::C2DSize CSharedBitmapProxy::GetSize() const
{
    return m_holder->target->GetSize();
}

int CSharedBitmapProxy::GetBitsPerPixel() const
{
    return m_holder->target->GetBitsPerPixel();
}

void* CSharedBitmapProxy::GetBits()
{
    return m_holder->target->GetBits();
}

const void* CSharedBitmapProxy::GetBits() const
{
    // The target pointer is non-const even in a const method; the cast is what selects the const
    // overload.
    return static_cast<const IBitmap*>(m_holder->target)->GetBits();
}

IDrawSurface* CSharedBitmapProxy::CreateDrawSurface()
{
    return m_holder->target->CreateDrawSurface();
}

IDrawSurface* CSharedBitmapProxy::CreateDrawSurface() const
{
    return static_cast<const IBitmap*>(m_holder->target)->CreateDrawSurface();
}

void CSharedBitmapProxy::Clear()
{
    m_holder->target->Clear();
}

ISharedImage* CSharedBitmapProxy::CreateImage()
{
    return m_holder->target->CreateImage();
}

IRGBPixelAccess* CSharedBitmapProxy::CreatePixelAccess()
{
    return m_holder->target->CreatePixelAccess();
}

IRGBPixelAccess* CSharedBitmapProxy::CreatePixelAccess() const
{
    return static_cast<const IBitmap*>(m_holder->target)->CreatePixelAccess();
}
} // namespace Orvik::Graphics
