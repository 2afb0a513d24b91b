#pragma once

#include "windowing/core/Types.h"

// Selection, lookup and deletion of GDI objects (brushes, bitmaps, fonts,
// regions).
namespace wl
{
constexpr UINT OBJ_BRUSH = 2;
constexpr UINT OBJ_FONT = 6;
constexpr UINT OBJ_BITMAP = 7;

// Stock objects; they are never deleted.
constexpr int WHITE_BRUSH = 0;
constexpr int LTGRAY_BRUSH = 1;
constexpr int GRAY_BRUSH = 2;
constexpr int DKGRAY_BRUSH = 3;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_GUI_FONT = 17;

// DEFAULT_GUI_FONT (SYSTEM_FONT is the same) is the layer's device font:
// the message font (GetMessageFont) of the calling thread's system DPI, so
// its height follows that DPI; each DPI has its own stock font.
HGDIOBJ GetStockObject(int object);
// Brushes, fonts and (into memory DCs) bitmaps; answers the previous object
// of the kind, null on failure. Regions select the application clip.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
// Fails for a bitmap still selected into a DC.
BOOL DeleteObject(HGDIOBJ object);
// BITMAP or DIBSECTION for bitmaps (by size), LOGFONT for fonts; answers the
// bytes written, or the size needed when the buffer is null.
int GetObject(HGDIOBJ object, int size, void* buffer);

template <typename Handle> HGDIOBJ ToObject(Handle handle)
{
    return reinterpret_cast<HGDIOBJ>(handle);
}
} // namespace wl
