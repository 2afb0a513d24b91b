#pragma once

#include "windowing/core/Types.h"

namespace wl
{
constexpr UINT ILC_COLORDDB = 0x00FE;

// A list of equal-sized images (cx by cy pixels), growing as needed.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
// Adds the images of the bitmap, side by side at cx pixels each (at least
// one); the mask is ignored. The index of the first, or -1.
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask);
int ImageList_GetImageCount(HIMAGELIST list);
BOOL ImageList_Destroy(HIMAGELIST list);
} // namespace wl

namespace wl::detail
{
// Copies an image to the DC at (x, y); false for no such image.
bool DrawListImage(HIMAGELIST list, int index, HDC hdc, int x, int y);
// The size of the list's images; (0, 0) for no list.
SIZE ListImageSize(HIMAGELIST list);
} // namespace wl::detail
