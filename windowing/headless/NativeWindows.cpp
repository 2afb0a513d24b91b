/*
 * Keeps the table of native windows and cursors that stands in for a window system, drawing
 * nothing itself. Windows and cursors draw their ids from one counter, and 0 means none or
 * failure. The stacking list holds each window's id once, top-most first, and changes along with
 * the table. Every method takes the mutex and queries return copies, so a result is a snapshot
 * that later calls do not update.
 */
#include "windowing/headless/NativeWindows.h"

#include <algorithm>

namespace wl::headless
{
std::uint64_t NativeWindows::RealizeRoot(HWND hwnd, const RootSpec& spec)
{
    std::lock_guard lock(m_mutex);
    const std::uint64_t id = m_next++;
    // The id is new, so this inserts an entry with default fields: a root, and hidden until
    // Configure shows it.
    NativeWindow& window = m_windows[id];
    window.hwnd = hwnd;
    window.parent = spec.parent;
    window.rect = spec.rect;
    window.properties = spec.properties;
    window.visual = spec.visual;
    m_stacking.insert(m_stacking.begin(), id);
    return id;
}

std::uint64_t NativeWindows::RealizeChild(HWND hwnd, std::uint64_t parent, RECT rect, std::uint64_t visual)
{
    std::lock_guard lock(m_mutex);
    // Only windows of this table can be parents here; a foreign window's id is refused with 0.
    if (m_windows.count(parent) == 0)
    {
        return 0;
    }
    const std::uint64_t id = m_next++;
    NativeWindow& window = m_windows[id];
    window.hwnd = hwnd;
    window.parent = parent;
    // Makes SetProperties skip this window.
    window.root = false;
    window.rect = rect;
    window.visual = visual;
    m_stacking.insert(m_stacking.begin(), id);
    return id;
}

void NativeWindows::Configure(std::uint64_t nativeId, RECT rect, bool visible, bool raise)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_windows.find(nativeId);
    if (found == m_windows.end())
    {
        return;
    }
    found->second.rect = rect;
    found->second.visible = visible;
    if (raise)
    {
        // Taken out before going in at the front, so the id stays in the list once: raising 1 in
        // {3, 2, 1} gives {1, 3, 2}. Without raise the order is untouched.
        m_stacking.erase(std::remove(m_stacking.begin(), m_stacking.end(), nativeId), m_stacking.end());
        m_stacking.insert(m_stacking.begin(), nativeId);
    }
}

void NativeWindows::SetProperties(std::uint64_t nativeId, const RootProperties& properties)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_windows.find(nativeId);
    if (found != m_windows.end() && found->second.root)
    {
        found->second.properties = properties;
    }
}

void NativeWindows::Destroy(std::uint64_t nativeId)
{
    std::lock_guard lock(m_mutex);
    // Native children go with their parent.
    std::vector<std::uint64_t> doomed{nativeId};
    // The list grows while it is walked, hence the index instead of iterators, which push_back
    // could invalidate. With 2 a child of 1 and 3 a child of 2, destroying 1 collects {1}, then
    // {1, 2}, then {1, 2, 3}.
    for (std::size_t i = 0; i < doomed.size(); ++i)
    {
        for (const auto& [id, window] : m_windows)
        {
            if (window.parent == doomed[i])
            {
                doomed.push_back(id);
            }
        }
    }
    for (const std::uint64_t id : doomed)
    {
        m_windows.erase(id);
        m_stacking.erase(std::remove(m_stacking.begin(), m_stacking.end(), id), m_stacking.end());
        // Grab and focus must not go on naming a window that is gone.
        m_grab = m_grab == id ? 0 : m_grab;
        m_focus = m_focus == id ? 0 : m_focus;
    }
}

void NativeWindows::Present(std::uint64_t nativeId, const std::vector<RECT>& dirty)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_windows.find(nativeId);
    if (found != m_windows.end())
    {
        ++found->second.presents;
        // Replaces the rectangles of the present before; they do not add up.
        found->second.lastDirty = dirty;
    }
}

std::uint64_t NativeWindows::CreateCursor(const CursorImage& image)
{
    std::lock_guard lock(m_mutex);
    const std::uint64_t id = m_next++;
    m_cursors[id] = image;
    return id;
}

void NativeWindows::SetCursor(std::uint64_t nativeId, std::uint64_t cursor)
{
    std::lock_guard lock(m_mutex);
    // Recorded even when the window is unknown, since CurrentCursor reports the last cursor set on
    // any id.
    m_currentCursor = cursor;
    const auto found = m_windows.find(nativeId);
    if (found != m_windows.end())
    {
        found->second.cursor = cursor;
    }
}

bool NativeWindows::Grab(std::uint64_t nativeId)
{
    std::lock_guard lock(m_mutex);
    // A failed grab leaves an earlier one in place.
    if (m_windows.count(nativeId) == 0)
    {
        return false;
    }
    m_grab = nativeId;
    return true;
}

void NativeWindows::Ungrab()
{
    std::lock_guard lock(m_mutex);
    m_grab = 0;
}

void NativeWindows::SetInputFocus(std::uint64_t nativeId)
{
    std::lock_guard lock(m_mutex);
    // An unknown id leaves the focus where it was.
    if (m_windows.count(nativeId) != 0)
    {
        m_focus = nativeId;
    }
}

std::optional<NativeWindow> NativeWindows::Of(HWND hwnd)
{
    std::lock_guard lock(m_mutex);
    // The map is ordered by id, so if several native windows share an hwnd the oldest is found.
    for (const auto& entry : m_windows)
    {
        if (entry.second.hwnd == hwnd)
        {
            return entry.second;
        }
    }
    return std::nullopt;
}

std::optional<NativeWindow> NativeWindows::Find(std::uint64_t nativeId)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_windows.find(nativeId);
    if (found == m_windows.end())
    {
        return std::nullopt;
    }
    return found->second;
}

std::vector<std::uint64_t> NativeWindows::Stacking()
{
    std::lock_guard lock(m_mutex);
    return m_stacking;
}

std::uint64_t NativeWindows::CurrentCursor()
{
    std::lock_guard lock(m_mutex);
    return m_currentCursor;
}

std::optional<CursorImage> NativeWindows::Cursor(std::uint64_t cursor)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_cursors.find(cursor);
    if (found == m_cursors.end())
    {
        return std::nullopt;
    }
    return found->second;
}

std::uint64_t NativeWindows::GrabbedWindow()
{
    std::lock_guard lock(m_mutex);
    return m_grab;
}

std::uint64_t NativeWindows::FocusWindow()
{
    std::lock_guard lock(m_mutex);
    return m_focus;
}

void NativeWindows::Reset()
{
    // The id counter is deliberately left running here: ids handed out before a reset do not come
    // to name windows or cursors made after it.
    std::lock_guard lock(m_mutex);
    m_windows.clear();
    m_stacking.clear();
    m_cursors.clear();
    m_grab = 0;
    m_currentCursor = 0;
    m_focus = 0;
}
} // namespace wl::headless
