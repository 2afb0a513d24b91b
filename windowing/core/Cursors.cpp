/*
 * Keeps the process's cursors in one registry, keyed by the id inside the handle, and applies them
 * as the pointer shape. Loading only decodes and stores an image; the back-end's own cursor is
 * made when SetCursor first needs it. The choice of cursor belongs to the thread's input state,
 * while the images and native ids are shared by all threads under the registry's mutex. When the
 * layer is released for the last time the native ids are dropped, but handles and images stay
 * usable.
 */
#include "windowing/core/Cursors.h"

#include "windowing/core/Backend.h"
#include "windowing/core/Compositor.h"
#include "windowing/core/CursorFile.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/Handles.h"
#include "windowing/core/InputState.h"
#include "windowing/core/Layer.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/SystemMetrics.h"
#include "windowing/core/TreeInternals.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace wl
{
namespace
{
// LoadCursor refuses an id that is not in this list, so it must be kept in step with the IDC_
// constants.
constexpr int kSystemCursorIds[] = {32512, 32513, 32514, 32515, 32516, 32642, 32643,
                                    32644, 32645, 32646, 32648, 32649, 32650};

struct CursorRecord
{
    CursorImage image;
    bool shared = false;
    // The back-end's cursor, made at first use.
    std::uint64_t native = 0;
};

// The process's cursors: a leaky singleton like the rest of the layer.
struct CursorRegistry
{
    std::mutex mutex;
    std::unordered_map<std::uint64_t, CursorRecord> cursors;
    std::unordered_map<int, std::uint64_t> systemCursors;
    bool releaseHooked = false;
};

CursorRegistry& Registry()
{
    // Made on the first call, which the language guards against racing threads. It is not deleted,
    // so code that runs during process exit can still use it.
    static CursorRegistry* const registry = new CursorRegistry;
    return *registry;
}

HCURSOR Add(CursorImage image)
{
    CursorRegistry& registry = Registry();
    const std::uint64_t id = detail::NewHandleId();
    std::lock_guard lock(registry.mutex);
    registry.cursors[id] = CursorRecord{std::move(image), false, 0};
    return detail::HandleFromId<HCURSOR>(id);
}

// The back-end's cursor for ours, 0 for none. Native cursors belong to the
// back-end of this layer lifetime and are forgotten at its end.
std::uint64_t NativeCursor(HCURSOR cursor, Backend& backend)
{
    CursorRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.cursors.find(detail::IdFromHandle(cursor));
    if (found == registry.cursors.end())
    {
        return 0;
    }
    // The mutex stays held while the back-end works, so two threads cannot both make a native
    // cursor for one record. CreateCursor must therefore not call back into the functions here
    // that lock the registry.
    if (found->second.native == 0)
    {
        found->second.native = backend.CreateCursor(found->second.image);
        // One hook serves all records of a layer lifetime. It clears the flag when it runs, so
        // that the next lifetime registers its own.
        if (!registry.releaseHooked)
        {
            registry.releaseHooked = true;
            AtLastRelease(
                []
                {
                    CursorRegistry& cursors = Registry();
                    std::lock_guard lock(cursors.mutex);
                    for (auto& [id, record] : cursors.cursors)
                    {
                        record.native = 0;
                    }
                    cursors.releaseHooked = false;
                });
        }
    }
    return found->second.native;
}

// The native window of the composition root under the pointer, 0 for none.
std::uint64_t NativeWindowUnderPointer()
{
    // The remembered window may be gone by now, so the handle is looked up again under the layer
    // lock, which also covers the walk to its root.
    const HWND hwnd = detail::CurrentInput().underPointer;
    std::lock_guard lock(detail::Layer().lock);
    detail::WindowRecord* const window = detail::FindLocked(hwnd);
    const detail::WindowRecord* const root = window != nullptr ? detail::CompositionRootOf(window) : nullptr;
    return root != nullptr ? detail::NativeIdLocked(*root) : 0;
}

HCURSOR FromBytes(const std::uint8_t* bytes, std::size_t size, int width)
{
    CursorImage image;
    // A width of 0 or less means the system's cursor size. The reader's reason is not asked for:
    // callers see only a null handle and the last error.
    if (!ReadCursorFile(bytes, size, width > 0 ? width : GetSystemMetrics(SM_CXCURSOR), image))
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return Add(std::move(image));
}
} // namespace

HCURSOR LoadCursor(HINSTANCE instance, const char* name)
{
    // The pointer's value is itself the id, as MAKEINTRESOURCE packs it, and is not dereferenced.
    const auto id = static_cast<int>(reinterpret_cast<std::uintptr_t>(name));
    const bool known =
        std::find(std::begin(kSystemCursorIds), std::end(kSystemCursorIds), id) != std::end(kSystemCursorIds);
    if (instance != nullptr || !known)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    CursorRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    // The first request inserts a 0 here, which is then filled in through the reference. Later
    // requests find the same handle, and the lock keeps two first requests from making two.
    std::uint64_t& handle = registry.systemCursors[id];
    if (handle == 0)
    {
        handle = detail::NewHandleId();
        CursorImage image;
        image.systemId = id;
        registry.cursors[handle] = CursorRecord{std::move(image), true, 0};
    }
    return detail::HandleFromId<HCURSOR>(handle);
}

HCURSOR LoadCursorFromFile(const char* path)
{
    return LoadCursorImage(path, 0);
}

HCURSOR LoadCursorImage(const char* path, int width)
{
    if (path == nullptr)
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    // The file is opened at its end, so the position is its size. A file that does not open gives
    // -1 and, like an empty or oversized one, leaves bytes empty for the check below.
    const std::streamoff size = file ? static_cast<std::streamoff>(file.tellg()) : -1;
    std::vector<std::uint8_t> bytes;
    if (size > 0 && static_cast<std::uint64_t>(size) <= kMostCursorFileBytes)
    {
        bytes.resize(static_cast<std::size_t>(size));
        file.seekg(0);
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Cut to what was really read, so a short read does not pass zero padding to the decoder.
        bytes.resize(static_cast<std::size_t>(file.gcount()));
    }
    if (bytes.empty())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return FromBytes(bytes.data(), bytes.size(), width);
}

HCURSOR CreateCursorFromFileImage(const void* bytes, std::size_t size)
{
    return FromBytes(static_cast<const std::uint8_t*>(bytes), size, 0);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    // The thread's choice is stored even without a back-end, so GetCursor and the next call's
    // answer do not depend on one.
    const HCURSOR previous = std::exchange(detail::CurrentInput().cursor, cursor);
    if (Backend* const backend = detail::Layer().backend.load())
    {
        backend->SetCursor(NativeWindowUnderPointer(),
                           cursor != nullptr ? NativeCursor(cursor, *backend) : 0);
    }
    return previous;
}

HCURSOR GetCursor()
{
    return detail::CurrentInput().cursor;
}

BOOL DestroyCursor(HCURSOR cursor)
{
    CursorRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.cursors.find(detail::IdFromHandle(cursor));
    if (found == registry.cursors.end())
    {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // A shared cursor reports success but stays, since LoadCursor has given the same handle to
    // other callers.
    if (!found->second.shared)
    {
        registry.cursors.erase(found);
    }
    return 1;
}
} // namespace wl
