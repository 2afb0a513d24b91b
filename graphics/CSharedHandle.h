#pragma once

#include "foundation/core/CEventProvider.h"
#include "windowing/core/Types.h"

#include <atomic>

namespace Orvik::Graphics
{
// A reference-counted holder of a native GDI object (bitmap or font),
// shared by bitmaps, images, the font manager and cursors. A new holder
// starts at one reference; the last Release deletes the object when the
// holder owns it, and the holder itself.
class CSharedHandle
{
public:
    CSharedHandle(wl::HGDIOBJ handle, bool owns) : m_owns(owns), m_handle(handle) {}
    CSharedHandle(const CSharedHandle&) = delete;
    CSharedHandle& operator=(const CSharedHandle&) = delete;

    void AddRef() { m_count.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int GetRefCount() const { return m_count.load(std::memory_order_acquire); }
    wl::HGDIOBJ GetHandle() const { return m_handle; }
    // The handle is then never deleted by the holder.
    void ReleaseOwnership() { m_owns = false; }
    // Forgets the handle without deleting it and answers it.
    wl::HGDIOBJ Detach();
    Core::CEventProvider& GetChangeNotifier() { return m_notifier; }

private:
    ~CSharedHandle();

    bool m_owns;
    Core::CEventProvider m_notifier;
    wl::HGDIOBJ m_handle;
    std::atomic<int> m_count{1};
};
} // namespace Orvik::Graphics
