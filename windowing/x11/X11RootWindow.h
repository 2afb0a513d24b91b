#pragma once

#include "windowing/core/Backend.h"

#include <cstdint>

namespace wl::x11
{
class X11Connection;

// Makes the native window of a composition root, unmapped: a top-level
// window with its window-manager hints, WM_DELETE_WINDOW and _NET_WM_PING,
// or a child of the foreign parent when embedded. 0 on failure.
std::uint64_t CreateRootWindow(X11Connection& connection, HWND hwnd, const RootSpec& spec);
// Makes a native child window of a root with the visual (0 for the root
// visual); the rectangle is relative to the parent. 0 on failure.
std::uint64_t CreateChildWindow(X11Connection& connection, HWND hwnd, std::uint64_t parent, RECT rect,
                                std::uint64_t visual);
// Window type, Motif decorations, transient-for, modal and above states,
// opacity, UTF-8 title and size limits of a top-level window. The window
// manager of a mapped window is asked for the state changes too.
void ApplyRootProperties(X11Connection& connection, unsigned long window, const RootProperties& properties,
                         bool mapped);
} // namespace wl::x11
