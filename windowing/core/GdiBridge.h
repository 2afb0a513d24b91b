#pragma once

#include "windowing/core/Types.h"

// What the core needs of the GDI layer above it (DefWindowProc's painting,
// erasing and printing). The GDI library installs its bridge when it is
// linked in; without it the core only validates.
namespace wl::detail
{
class IGdiBridge
{
public:
    virtual ~IGdiBridge() = default;

    // BeginPaint and EndPaint for a WM_PAINT left to DefWindowProc.
    virtual void PaintDefault(HWND hwnd) = 0;
    // Fills the clip box of the DC with the class background brush.
    virtual void FillBackground(HDC hdc, HBRUSH brush) = 0;
    // Prepares the DC for a child's WM_PRINT: saves its state, moves the
    // viewport by the child's client origin (in the printing window's client
    // coordinates) and adds the child's client rectangle to the application
    // clip. Answers the saved state for EndChildPrint.
    virtual int BeginChildPrint(HDC hdc, POINT origin, SIZE size) = 0;
    virtual void EndChildPrint(HDC hdc, int saved) = 0;
    // The window is gone: its own DC (CS_OWNDC) goes with it.
    virtual void WindowDestroyed(HWND hwnd) = 0;
};

void SetGdiBridge(IGdiBridge* bridge);
IGdiBridge* GdiBridge();
} // namespace wl::detail
