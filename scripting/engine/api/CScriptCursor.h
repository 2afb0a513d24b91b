/*
 * Shares one cursor between script handles through an atomic count that starts at 1 for its
 * creator, so the first handle needs no AddRef.
 */
#pragma once

#include "gui/CCursor.h"

#include <atomic>
#include <memory>

namespace Orvik::AngelScriptEngine
{
// The script type "Cursor": a counted holder of one cursor.
class CScriptCursor
{
public:
    explicit CScriptCursor(std::unique_ptr<GUI::CCursor> cursor) : m_cursor(std::move(cursor)) {}
    CScriptCursor(const CScriptCursor&) = delete;
    CScriptCursor& operator=(const CScriptCursor&) = delete;

    void AddRef() { m_references.fetch_add(1, std::memory_order_relaxed); }
    void Release()
    {
        // fetch_sub returns the count before the step, so 1 means the last reference is going.
        if (m_references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            delete this;
        }
    }
    GUI::CCursor& Get() const { return *m_cursor; }

private:
    ~CScriptCursor() = default;

    const std::unique_ptr<GUI::CCursor> m_cursor;
    std::atomic<int> m_references{1};
};
} // namespace Orvik::AngelScriptEngine
