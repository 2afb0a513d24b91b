/*
 * The Release that finds a count of 1 deletes the holder, with other threads' earlier work on it
 * made visible by the ordering.
 */
#include "graphics/CSharedHandle.h"

#include "windowing/gdi/GdiObjects.h"

namespace Orvik::Graphics
{
void CSharedHandle::Release()
{
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        delete this;
    }
}

wl::HGDIOBJ CSharedHandle::Detach()
{
    wl::HGDIOBJ const handle = m_handle;
    // With the handle null, the destructor leaves the object to the caller.
    m_handle = nullptr;
    return handle;
}

CSharedHandle::~CSharedHandle()
{
    if (m_owns && m_handle != nullptr)
    {
        wl::DeleteObject(m_handle);
    }
}
} // namespace Orvik::Graphics
