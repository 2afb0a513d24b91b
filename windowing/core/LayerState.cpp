/*
 * Holds the layer's shared state and the helpers built on it: window lookup by handle, the check
 * for the owning thread, the clock, and the call into a window procedure. The window map is read
 * under the layer lock, while the back-end and spy pointers are atomics read without it. Window
 * procedures are called with no lock taken here.
 */
#include "windowing/core/LayerState.h"

#include "windowing/core/Backend.h"
#include "windowing/core/ErrorCodes.h"
#include "windowing/core/Handles.h"
#include "windowing/core/ThreadContext.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cstring>

namespace wl::detail
{
LayerState& Layer()
{
    // Never deleted, so the state stays usable while other static objects are destroyed at exit.
    static LayerState* const state = new LayerState;
    return *state;
}

bool SameName(const std::string& first, const char* second)
{
    const std::size_t length = std::strlen(second);
    if (first.size() != length)
    {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i)
    {
        // Only ASCII letters are folded: "Edit" equals "EDIT", while other bytes must match
        // exactly.
        const auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
        if (lower(static_cast<unsigned char>(first[i])) != lower(static_cast<unsigned char>(second[i])))
        {
            return false;
        }
    }
    return true;
}

int CopyUtf8(const std::string& text, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
    {
        return 0;
    }
    std::size_t count = std::min(text.size(), static_cast<std::size_t>(size - 1));
    // text[count] is the first byte left out; if it is a continuation byte, the cut would split a
    // character. "aé" has 3 bytes: with size 3 the count starts at 2, steps back to 1, and only
    // "a" is copied.
    while (count > 0 && count < text.size() && (static_cast<unsigned char>(text[count]) & 0xC0) == 0x80)
    {
        --count;
    }
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
    return static_cast<int>(count);
}

// The caller holds the layer lock. The pointer does not keep the record alive; KeepAlive gives a
// shared one.
WindowRecord* FindLocked(HWND hwnd)
{
    auto& windows = Layer().windows;
    const auto found = windows.find(IdFromHandle(hwnd));
    return found == windows.end() ? nullptr : found->second.get();
}

WindowRecord* OwnWindow(HWND hwnd)
{
    LayerState& layer = Layer();
    std::lock_guard lock(layer.lock);
    WindowRecord* const window = FindLocked(hwnd);
    if (window == nullptr)
    {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // An unknown handle only sets the error, but another thread's window is a breach of the
    // threading rules and goes through Misuse.
    if (window->thread != &CurrentThread())
    {
        Misuse(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    return window;
}

std::shared_ptr<WindowRecord> KeepAlive(WindowRecord* window)
{
    LayerState& layer = Layer();
    std::lock_guard lock(layer.lock);
    const auto found = layer.windows.find(IdFromHandle(window->handle));
    return found == layer.windows.end() ? nullptr : found->second;
}

void Misuse(DWORD error)
{
    SetLastError(error);
    // The negated literal is false, so the assertion fails and shows the text; with NDEBUG only
    // the error code remains.
    assert(!"window layer called against its threading rules");
}

std::uint64_t Now()
{
    // The back-end's clock comes first, so hover times are set and compared on the same clock
    // while one is selected. The fallback counts milliseconds and does not jump when the system
    // time is changed.
    Backend* const backend = Layer().backend;
    if (backend != nullptr)
    {
        return backend->Now();
    }
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

LRESULT CallProcedure(const std::shared_ptr<WindowRecord>& window, UINT message, WPARAM wParam, LPARAM lParam,
                      MessageKind kind)
{
    if (window == nullptr || window->ncDestroyed || window->unlinked.load())
    {
        return 0;
    }
    ThreadContext& thread = CurrentThread();
    // Raised before the spy is told, so a message sent from within a procedure is reported one
    // level deeper than the one being handled.
    ++thread.depth;
    // Loaded once, so OnDispatch and OnReturned reach the same spy with the matching token even if
    // SetMessageSpy is called in between.
    IMessageSpy* const spy = Layer().spy.load(std::memory_order_acquire);
    std::uint64_t token = 0;
    if (spy != nullptr)
    {
        token = spy->OnDispatch(DispatchRecord{thread.threadId, window->handle, window->spyName, message,
                                               wParam, lParam, kind, thread.depth});
    }
    const WNDPROC procedure = window->procedure;
    const LRESULT result = procedure != nullptr ? procedure(window->handle, message, wParam, lParam) : 0;
    if (spy != nullptr)
    {
        spy->OnReturned(token, result);
    }
    --thread.depth;
    return result;
}
} // namespace wl::detail

namespace wl
{
void SetMessageSpy(IMessageSpy* spy)
{
    // Pairs with the acquire load in CallProcedure: a thread that sees the new pointer also sees
    // what was written to the spy before this call.
    detail::Layer().spy.store(spy, std::memory_order_release);
}
} // namespace wl
