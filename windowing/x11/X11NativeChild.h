#pragma once

#include "windowing/core/Types.h"

#include <cstdint>

typedef struct _XDisplay Display;

namespace wl::x11
{
// A framebuffer configuration for OpenGL views: the GLXFBConfig, its visual
// id and depth and the samples it has.
struct GlConfig
{
    void* fbConfig = nullptr;
    std::uint64_t visual = 0;
    int depth = 0;
    int samples = 0;
};

// The calling thread's connection (opened when needed), for GLX calls on
// the window's native window; null when the display cannot be opened or
// another back-end is the layer's.
Display* DisplayOf(HWND hwnd);
// RGBA 8-8-8-8, depth at least 16, double-buffered, with 4, then 2, then no
// samples (only none without multisampling), preferring a depth-24 visual;
// false when the server offers none.
bool ChooseGlConfig(HWND hwnd, GlConfig& config, bool multisampling = true);
// Gives a child window (from its WM_CREATE) a native window with the
// visual; it appears with its root's.
bool MakeNativeBacked(HWND hwnd, std::uint64_t visual, int depth);
// The native window of the window a DC draws on (a native-backed window's
// own); 0 for none.
std::uint64_t NativeDrawable(HDC hdc);

// A GLX context for windows of the configuration; null on failure.
void* CreateGlContext(HWND hwnd, const GlConfig& config);
// Makes the context current on the window's native window (a null context
// releases the current one).
bool MakeGlCurrent(HWND hwnd, void* context);
void SwapGlBuffers(HWND hwnd);
void DestroyGlContext(HWND hwnd, void* context);
} // namespace wl::x11
