/*
 * Cursor objects share a counted handle record: Clone adds a reference for the new object, while
 * SetHandle and the destructor release one. The flag given to a new record says whether it owns
 * the handle, true for a handle passed in and false for a system cursor. System cursors are looked
 * up by index in one table that holds both stock resources and the built-in one.
 */
#include "gui/CCursor.h"

#include "gui/CSharedCursorHandle.h"
#include "gui/OpenHandCursorImage.h"
#include "system/ReadBoundedFile.h"
#include "windowing/core/Cursors.h"

namespace Orvik::GUI
{
namespace
{
struct SystemCursor
{
    const char* name;
    int resource; // 0: the built-in open hand
};

// The position here is the index callers pass, so the order must hold: 1 is "hand", and
// "open_hand" must stay at kOpenHandIndex, 13.
constexpr SystemCursor kSystemCursors[CCursor::kSystemCursorCount] = {
    {"normal", 32512},       {"hand", 32649},          {"cross", 32515},  {"wait", 32514},
    {"up", 32516},           {"size", 32646},          {"size_h", 32644}, {"size_v", 32645},
    {"size_up_left", 32642}, {"size_up_right", 32643}, {"no", 32648},     {"working", 32650},
    {"Ibeam", 32513},        {"open_hand", 0},
};

bool IsSystemIndex(int index)
{
    return index >= 0 && index < CCursor::kSystemCursorCount;
}

// Made once and shared like the standard cursors: never destroyed by the
// cursor objects that use it.
wl::HCURSOR OpenHandCursor()
{
    // The static runs the lambda on the first call only, even when several threads arrive
    // together, and keeps its result.
    static const wl::HCURSOR cursor = []
    {
        const auto image = MakeOpenHandCursorImage();
        return wl::CreateCursorFromFileImage(image.data(), image.size());
    }();
    return cursor;
}
} // namespace

CCursor::CCursor(wl::HCURSOR handle) : m_record(new CSharedCursorHandle(handle, true)) {}

CCursor::~CCursor()
{
    if (m_record != nullptr)
    {
        m_record->Release();
    }
}

wl::HCURSOR CCursor::GetHandle()
{
    return m_record != nullptr ? m_record->GetHandle() : nullptr;
}

wl::HCURSOR CCursor::GetHandle() const
{
    return m_record != nullptr ? m_record->GetHandle() : nullptr;
}

ICursor* CCursor::Clone()
{
    if (m_record == nullptr)
    {
        // The cast picks the handle constructor; a bare nullptr would fit the record constructor
        // just as well and not compile.
        return new CCursor(static_cast<wl::HCURSOR>(nullptr));
    }
    // The private constructor takes the record without adding a reference, so the clone's
    // reference is counted here.
    m_record->AddRef();
    m_record->GetChangeNotifier().Notify();
    return new CCursor(m_record);
}

ICursor* CCursor::Clone() const
{
    return const_cast<CCursor*>(this)->Clone();
}

void CCursor::SetHandle(wl::HCURSOR handle)
{
    if (m_record != nullptr)
    {
        // Gives up only this object's reference; clones made earlier keep the old record and its
        // handle.
        m_record->Release();
    }
    m_record = new CSharedCursorHandle(handle, true);
}

CCursor* CCursor::CreateSystemCursor(int index)
{
    const wl::HCURSOR handle = GetSystemCursor(index);
    return handle != nullptr ? new CCursor(new CSharedCursorHandle(handle, false)) : nullptr;
}

const char* GetSystemCursorName(int index)
{
    return IsSystemIndex(index) ? kSystemCursors[index].name : nullptr;
}

wl::HCURSOR GetSystemCursor(int index)
{
    if (!IsSystemIndex(index))
    {
        return nullptr;
    }
    if (kSystemCursors[index].resource == 0)
    {
        return OpenHandCursor();
    }
    return wl::LoadCursor(nullptr, wl::MAKEINTRESOURCE(kSystemCursors[index].resource));
}

wl::HCURSOR LoadCursorFile(const char* path)
{
    // The window layer opens the path itself, and would wait on a named pipe.
    return System::IsRegularFile(path) ? wl::LoadCursorImage(path, 0) : nullptr;
}
} // namespace Orvik::GUI
