#pragma once

#include "windowing/core/Types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace wl::detail
{
class ThreadContext;
struct PaintState;
struct CompositionRoot;

struct WindowClassRecord
{
    std::string name;
    HINSTANCE instance = nullptr;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HBRUSH background = nullptr;
    HICON icon = nullptr;
    HICON smallIcon = nullptr;
    HCURSOR cursor = nullptr;
    std::string menuName;
    ATOM atom = 0;
    int windows = 0;
};

// A window. The layer's registry owns it; a dispatch in progress keeps a
// destroyed window alive (as a zombie that takes no messages) until it
// unwinds. Tree links are raw: a window leaves the tree before it is freed.
struct WindowRecord
{
    HWND handle = nullptr;
    std::shared_ptr<WindowClassRecord> windowClass;
    ThreadContext* thread = nullptr;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    LONG_PTR userData = 0;
    LONG_PTR controlId = 0;
    std::string text;
    std::string spyName;
    bool messageOnly = false;
    // A wrapper of another program's window (the host's editor parent).
    bool foreign = false;
    // Foreign: the program's window; native-backed: its own native child
    // window once realised.
    std::uint64_t nativeId = 0;
    // A window with a native child window of its own (an OpenGL view, a
    // host of another program's editor) in its root's native window, made
    // with this visual (0 for the default one).
    bool nativeBacked = false;
    std::uint64_t nativeVisual = 0;
    RECT nativeRect;
    bool nativeMapped = false;
    WindowRecord* parent = nullptr;
    HWND owner = nullptr;
    // Top-most first.
    std::vector<WindowRecord*> children;
    // The window rectangle in the parent's client coordinates (the screen's
    // for top-level windows).
    RECT rect;
    std::vector<std::pair<std::string, HANDLE>> properties;
    // Opacity set with SetLayeredWindowAttributes.
    BYTE alpha = 255;
    // The DPI awareness context (-1 to -4) of the thread that created it.
    std::intptr_t dpiAwareness = -4;

    // Top-level windows: the focus when the window was last activated,
    // given back with the activation when the window is destroyed.
    HWND focusAtActivation = nullptr;
    // Top-level windows: the window of their tree that held the focus last,
    // where a key delivered to the tree puts the focus back.
    HWND treeFocus = nullptr;

    bool destroying = false;
    bool ncDestroyed = false;
    // Destroyed from another thread: gone for everyone, torn down on its own
    // thread later.
    std::atomic<bool> unlinked{false};

    // Update region and redraw state; made at the first invalidation.
    std::shared_ptr<PaintState> paint;
    // The backing store of a composition root; made at its first drawing.
    std::shared_ptr<CompositionRoot> composition;
};
} // namespace wl::detail
