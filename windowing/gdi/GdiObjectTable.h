#pragma once

#include "windowing/core/Types.h"
#include "windowing/gdi/BitmapObject.h"
#include "windowing/gdi/BrushObject.h"
#include "windowing/gdi/DeviceContextRecord.h"
#include "windowing/gdi/FontObject.h"

#include <memory>

namespace wl::detail
{
// The handle tables of GDI objects and device contexts; objects may be
// shared between threads. Find answers null for another kind or no object.
std::shared_ptr<BrushObject> FindBrush(HBRUSH brush);
std::shared_ptr<BitmapObject> FindBitmap(HBITMAP bitmap);
std::shared_ptr<FontObject> FindFont(HFONT font);
HBRUSH AddBrush(std::shared_ptr<BrushObject> brush);
HBITMAP AddBitmap(std::shared_ptr<BitmapObject> bitmap);
HFONT AddFont(std::shared_ptr<FontObject> font);
// A brush DeleteObject leaves alone.
HBRUSH AddStockBrush(std::shared_ptr<BrushObject> brush);

std::shared_ptr<DeviceContext> FindDC(HDC hdc);
HDC AddDC(std::shared_ptr<DeviceContext> dc);
void RemoveDC(HDC hdc);

// The default font of new DCs (DEFAULT_GUI_FONT).
HFONT DefaultFont();

// The own DC of a window (CS_OWNDC), or null; ForgetOwnDC frees it.
HDC FindOwnDC(HWND hwnd);
void SetOwnDC(HWND hwnd, HDC hdc);
void ForgetOwnDC(HWND hwnd);

// Makes DefWindowProc paint, erase and print through this library.
void InstallGdiBridge();
} // namespace wl::detail
