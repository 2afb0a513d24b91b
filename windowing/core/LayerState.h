#pragma once

#include "windowing/core/MessageSpy.h"
#include "windowing/core/WindowRecord.h"
#include "windowing/core/WindowTable.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace wl
{
class Backend;
} // namespace wl

namespace wl::detail
{
struct AtomRecord
{
    std::string name;
    int references = 0;
};

// The process-wide state of the layer: a leaky singleton, so that static
// destructors may still use it. The lock guards everything but the window
// table and the spy; window procedures are never called while it is held.
struct LayerState
{
    std::recursive_mutex lock;
    WindowTable table;
    std::unordered_map<std::uint64_t, std::shared_ptr<WindowRecord>> windows;
    // Top-most first.
    std::vector<WindowRecord*> topLevels;
    std::vector<WindowRecord*> messageWindows;
    std::vector<std::shared_ptr<WindowClassRecord>> classes;
    std::unordered_map<ATOM, AtomRecord> atoms;
    ATOM nextAtom = 0xC000;
    std::vector<ThreadContext*> threads;
    // Contexts of ended threads that had windows.
    std::vector<ThreadContext*> retiredThreads;
    std::atomic<Backend*> backend{nullptr};
    int acquisitions = 0;
    std::vector<std::function<void()>> atLastRelease;
    std::atomic<IMessageSpy*> spy{nullptr};
};

LayerState& Layer();

// Case-insensitive comparison of ASCII names (classes, atoms, properties).
bool SameName(const std::string& first, const char* second);

// Copies UTF-8 text into a buffer of the given size, NUL-terminated and cut
// at a character boundary; answers the bytes copied.
int CopyUtf8(const std::string& text, char* buffer, int size);

// The window of a handle, or null; the caller holds the layer lock.
WindowRecord* FindLocked(HWND hwnd);
// A window of the calling thread that may be used, or null with the error
// set: 1400 for no window, 5 (and a debug assertion) for another thread's.
WindowRecord* OwnWindow(HWND hwnd);
std::shared_ptr<WindowRecord> KeepAlive(WindowRecord* window);

// Fails a call that breaks the layer's threading rules: sets the error and
// asserts in debug builds.
void Misuse(DWORD error);

// The layer clock in milliseconds.
std::uint64_t Now();

// Calls the window procedure unless the window is gone (null, past
// WM_NCDESTROY or unlinked), with the spy told; depth and spy bookkeeping
// live here.
LRESULT CallProcedure(const std::shared_ptr<WindowRecord>& window, UINT message, WPARAM wParam, LPARAM lParam,
                      MessageKind kind);
} // namespace wl::detail
