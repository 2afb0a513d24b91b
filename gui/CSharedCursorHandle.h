#pragma once

#include "foundation/core/CEventProvider.h"
#include "windowing/core/Types.h"

#include <atomic>

namespace Orvik::GUI
{
// The reference-counted cursor handle shared by a cursor and its clones. A
// new record starts at one reference; the last Release destroys the cursor
// when the record owns it (system cursors and the built-in one are shared
// and never owned), and the record itself. Releases may come from any thread.
class CSharedCursorHandle
{
public:
    CSharedCursorHandle(wl::HCURSOR handle, bool owns) : m_owns(owns), m_handle(handle) {}
    CSharedCursorHandle(const CSharedCursorHandle&) = delete;
    CSharedCursorHandle& operator=(const CSharedCursorHandle&) = delete;

    void AddRef() { m_count.fetch_add(1, std::memory_order_relaxed); }
    void Release();
    int GetRefCount() const { return m_count.load(std::memory_order_acquire); }
    wl::HCURSOR GetHandle() const { return m_handle; }
    // Notified when a clone starts sharing the handle.
    Core::CEventProvider& GetChangeNotifier() { return m_notifier; }

private:
    ~CSharedCursorHandle();

    bool m_owns;
    Core::CEventProvider m_notifier;
    wl::HCURSOR m_handle;
    std::atomic<int> m_count{1};
};
} // namespace Orvik::GUI
