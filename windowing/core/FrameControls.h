#pragma once

#include "windowing/core/Types.h"

// What the core needs of the controls library for the non-client frame of
// child windows: edges and window scroll bars. The controls install it;
// without it the frame is empty space.
namespace wl::detail
{
// Queued in place of WM_LBUTTONDOWN for a press on a window scroll bar
// (lParam: the point in client coordinates); DefWindowProc hands it over.
constexpr UINT WM_LAYER_SCROLLBARPRESS = 0x0392;

class IFrameControls
{
public:
    virtual ~IFrameControls() = default;

    // A press on one of the window's scroll bars (client coordinates).
    virtual void PressScrollBar(HWND hwnd, POINT client) = 0;
    // Draws the window's edges and scroll bars (after its client area was
    // painted).
    virtual void PaintFrame(HWND hwnd) = 0;
};

void SetFrameControls(IFrameControls* controls);
IFrameControls* FrameControls();
} // namespace wl::detail
