/*
 * Frees the record and any cursor it owns.
 */
#include "gui/CSharedCursorHandle.h"

#include "windowing/core/Cursors.h"

namespace Orvik::GUI
{
void CSharedCursorHandle::Release()
{
    // fetch_sub returns the old count, so 1 means the last reference.
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        delete this;
    }
}

CSharedCursorHandle::~CSharedCursorHandle()
{
    if (m_owns && m_handle != nullptr)
    {
        wl::DestroyCursor(m_handle);
    }
}
} // namespace Orvik::GUI
