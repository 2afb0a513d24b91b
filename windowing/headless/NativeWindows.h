#pragma once

#include "windowing/core/Backend.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace wl::headless
{
// A native window the layer realised on the virtual screen.
struct NativeWindow
{
    HWND hwnd = nullptr;
    // 0 for a composition root on the screen.
    std::uint64_t parent = 0;
    bool root = true;
    RECT rect;
    bool visible = false;
    RootProperties properties;
    std::uint64_t visual = 0;
    std::uint64_t cursor = 0;
    int presents = 0;
    // The dirty rectangles of the last present.
    std::vector<RECT> lastDirty;
};

// The native windows, cursors, grab and input focus of the virtual screen.
class NativeWindows
{
public:
    // The caller checks the parent: a foreign window or none.
    std::uint64_t RealizeRoot(HWND hwnd, const RootSpec& spec);
    std::uint64_t RealizeChild(HWND hwnd, std::uint64_t parent, RECT rect, std::uint64_t visual);
    void Configure(std::uint64_t nativeId, RECT rect, bool visible, bool raise);
    void SetProperties(std::uint64_t nativeId, const RootProperties& properties);
    void Destroy(std::uint64_t nativeId);
    void Present(std::uint64_t nativeId, const std::vector<RECT>& dirty);
    std::uint64_t CreateCursor(const CursorImage& image);
    void SetCursor(std::uint64_t nativeId, std::uint64_t cursor);
    bool Grab(std::uint64_t nativeId);
    void Ungrab();
    void SetInputFocus(std::uint64_t nativeId);

    // The native window realised for a window of the layer.
    std::optional<NativeWindow> Of(HWND hwnd);
    std::optional<NativeWindow> Find(std::uint64_t nativeId);
    // Native windows top-most first.
    std::vector<std::uint64_t> Stacking();
    std::optional<CursorImage> Cursor(std::uint64_t cursor);
    // The cursor set last, on any window.
    std::uint64_t CurrentCursor();
    std::uint64_t GrabbedWindow();
    std::uint64_t FocusWindow();
    void Reset();

private:
    std::mutex m_mutex;
    std::map<std::uint64_t, NativeWindow> m_windows;
    std::vector<std::uint64_t> m_stacking;
    std::map<std::uint64_t, CursorImage> m_cursors;
    std::uint64_t m_grab = 0;
    std::uint64_t m_currentCursor = 0;
    std::uint64_t m_focus = 0;
    std::uint64_t m_next = 0x200001;
};
} // namespace wl::headless
