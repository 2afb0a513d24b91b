/*
 * Keeps accelerator tables in a process-wide map from handle id to an immutable, shared list of
 * entries, and turns matching key-downs into WM_COMMAND. A mutex guards the map, while lookups
 * hand out a shared pointer, so entries are compared and commands sent without the lock. Each
 * thread can also install one table for its message pump, whose filter goes through the same
 * translation as a direct call.
 */
#include "windowing/controls/AcceleratorTable.h"

#include "windowing/core/ErrorCodes.h"
#include "windowing/core/Handles.h"
#include "windowing/core/KeyboardInput.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/PumpFilter.h"
#include "windowing/core/VirtualKeys.h"

#include <cctype>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace wl
{
namespace
{
struct Tables
{
    std::mutex mutex;
    std::map<std::uint64_t, std::shared_ptr<const std::vector<ACCEL>>> tables;
};

Tables& AllTables()
{
    // Leaky: tables may be destroyed by static destructors.
    static Tables* const tables = new Tables;
    return *tables;
}

// The returned pointer keeps the entries alive after the lock is released, even if the table is
// destroyed meanwhile. An unknown handle gives null.
std::shared_ptr<const std::vector<ACCEL>> FindTable(HACCEL table)
{
    Tables& all = AllTables();
    std::lock_guard lock(all.mutex);
    const auto found = all.tables.find(detail::IdFromHandle(table));
    return found != all.tables.end() ? found->second : nullptr;
}

struct PumpTable
{
    HWND hwnd = nullptr;
    HACCEL table = nullptr;
};

PumpTable& ThreadPumpTable()
{
    static thread_local PumpTable table;
    return table;
}

bool Held(UINT virtualKey)
{
    // The high bit of the key state means the key is down; the low bit is the toggle state and is
    // ignored.
    return (GetKeyState(static_cast<int>(virtualKey)) & 0x8000) != 0;
}

bool Matches(const ACCEL& entry, WPARAM key)
{
    // Letter keys have their upper-case character as virtual key, so a character entry 'a' is
    // compared as 'A' (0x41). Modifiers must agree both ways: with FCONTROL alone it matches
    // Ctrl+A but not Ctrl+Shift+A.
    const WORD wanted = (entry.fVirt & FVIRTKEY) != 0
                            ? entry.key
                            : static_cast<WORD>(std::toupper(static_cast<unsigned char>(entry.key)));
    return wanted == key && ((entry.fVirt & FSHIFT) != 0) == Held(VK_SHIFT) &&
           ((entry.fVirt & FCONTROL) != 0) == Held(VK_CONTROL) &&
           ((entry.fVirt & FALT) != 0) == Held(VK_MENU);
}

bool TranslateForPump(const MSG& message)
{
    // The filter is not removed when the table is cleared, so it has to cope with no table being
    // installed.
    const PumpTable& installed = ThreadPumpTable();
    return installed.table != nullptr && TranslateAccelerator(installed.hwnd, installed.table, &message) != 0;
}
} // namespace

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count)
{
    if (entries == nullptr || count <= 0)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto copy = std::make_shared<const std::vector<ACCEL>>(entries, entries + count);
    const std::uint64_t id = detail::NewHandleId();
    Tables& all = AllTables();
    std::lock_guard lock(all.mutex);
    all.tables.emplace(id, std::move(copy));
    return detail::HandleFromId<HACCEL>(id);
}

BOOL DestroyAcceleratorTable(HACCEL table)
{
    // Reaches only the calling thread's pump. Another thread that still has the table installed no
    // longer finds it and translates nothing. This runs before the lock is taken.
    if (ThreadPumpTable().table == table)
    {
        SetPumpAcceleratorTable(nullptr, nullptr);
    }
    Tables& all = AllTables();
    std::lock_guard lock(all.mutex);
    return all.tables.erase(detail::IdFromHandle(table)) != 0 ? 1 : 0;
}

int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* message)
{
    if (message == nullptr || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
    {
        return 0;
    }
    const std::shared_ptr<const std::vector<ACCEL>> entries = FindTable(table);
    if (entries == nullptr)
    {
        return 0;
    }
    for (const ACCEL& entry : *entries)
    {
        if (Matches(entry, message->wParam))
        {
            // The handler may destroy this very table: no lock is held here, and the local shared
            // pointer keeps the entries valid. The first matching entry wins, so the order of
            // entries matters when two overlap.
            SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(entry.cmd, 1), 0);
            return 1;
        }
    }
    return 0;
}

void SetPumpAcceleratorTable(HWND hwnd, HACCEL table)
{
    ThreadPumpTable() = PumpTable{table != nullptr ? hwnd : nullptr, table};
    if (table != nullptr)
    {
        detail::SetPumpFilter(&TranslateForPump);
    }
}
} // namespace wl
