#pragma once

#include "windowing/core/Types.h"

// Regions: sets of pixels made of rectangles, in device coordinates.
namespace wl
{
// Region kinds answered by the region functions.
constexpr int ERROR_REGION = 0;
constexpr int NULLREGION = 1;
constexpr int SIMPLEREGION = 2;
constexpr int COMPLEXREGION = 3;

// CombineRgn and ExtSelectClipRgn modes.
constexpr int RGN_AND = 1;
constexpr int RGN_OR = 2;
constexpr int RGN_XOR = 3;
constexpr int RGN_DIFF = 4;
constexpr int RGN_COPY = 5;

struct RGNDATAHEADER
{
    DWORD dwSize = sizeof(RGNDATAHEADER);
    DWORD iType = 1;
    DWORD nCount = 0;
    DWORD nRgnSize = 0;
    RECT rcBound;
};

// The header followed by nCount rectangles.
struct RGNDATA
{
    RGNDATAHEADER rdh;
    char Buffer[1];
};

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* rect);
// The destination must exist; it may be one of the sources.
int CombineRgn(HRGN destination, HRGN first, HRGN second, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
int GetRgnBox(HRGN region, RECT* box);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, const RECT* rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
BOOL EqualRgn(HRGN first, HRGN second);
// The bytes the data need (header and rectangles) when the buffer is null
// or too small (answers 0 then), else the bytes written.
DWORD GetRegionData(HRGN region, DWORD size, RGNDATA* data);
} // namespace wl
