#pragma once

#include "gui/ICursor.h"

namespace Orvik::GUI
{
class CSharedCursorHandle;

// A cursor object over a shared handle record. A cursor made from a handle
// owns it: the last object sharing it destroys it. System cursors are shared
// by the whole process and never owned.
class CCursor : public ICursor
{
public:
    // The number of system cursors: 0 to 12 the standard ones, 13 the
    // built-in open hand.
    static constexpr int kSystemCursorCount = 14;
    static constexpr int kOpenHandIndex = 13;

    explicit CCursor(wl::HCURSOR handle);
    CCursor(const CCursor&) = delete;
    CCursor& operator=(const CCursor&) = delete;
    ~CCursor() override;

    wl::HCURSOR GetHandle() override;
    wl::HCURSOR GetHandle() const override;
    ICursor* Clone() override;
    ICursor* Clone() const override;
    // Replaces the record with a new one that owns the handle.
    virtual void SetHandle(wl::HCURSOR handle);

    // A cursor object for the system cursor of the index, or null when it
    // has no handle.
    static CCursor* CreateSystemCursor(int index);

private:
    explicit CCursor(CSharedCursorHandle* record) : m_record(record) {}

    CSharedCursorHandle* m_record;
};

// The skin's name of each system cursor ("normal", "hand", ... "open_hand"),
// null for an index out of range.
const char* GetSystemCursorName(int index);
// The shared handle of a system cursor; the open hand is made on the first
// request. Null for an index out of range.
wl::HCURSOR GetSystemCursor(int index);
// A cursor file at the default size, owned by the caller (DestroyCursor);
// null for a null path or a file that cannot be read.
wl::HCURSOR LoadCursorFile(const char* path);
} // namespace Orvik::GUI
