#pragma once

#include "windowing/core/Types.h"

#include <cstddef>
#include <cstdint>

namespace wl
{
// An integer resource id in place of a name.
inline const char* MAKEINTRESOURCE(int id)
{
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(static_cast<WORD>(id)));
}

// The system cursors (LoadCursor with a NULL instance).
inline const char* const IDC_ARROW = MAKEINTRESOURCE(32512);
inline const char* const IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const char* const IDC_WAIT = MAKEINTRESOURCE(32514);
inline const char* const IDC_CROSS = MAKEINTRESOURCE(32515);
inline const char* const IDC_UPARROW = MAKEINTRESOURCE(32516);
inline const char* const IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const char* const IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const char* const IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const char* const IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const char* const IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const char* const IDC_NO = MAKEINTRESOURCE(32648);
inline const char* const IDC_HAND = MAKEINTRESOURCE(32649);
inline const char* const IDC_APPSTARTING = MAKEINTRESOURCE(32650);

// A system cursor: shared, the same handle for every call, never destroyed.
// NULL (error 87) for anything else: the layer has no cursor resources.
HCURSOR LoadCursor(HINSTANCE instance, const char* name);
// A cursor file (.cur or .ani, UTF-8 path) at the default cursor size
// (SM_CXCURSOR); NULL when it cannot be read or is refused.
HCURSOR LoadCursorFromFile(const char* path);
// As LoadCursorFromFile with the image closest to the given width (0 for
// the default size), for LoadImage(IMAGE_CURSOR).
HCURSOR LoadCursorImage(const char* path, int width);
// A cursor from the bytes of a cursor file held in memory.
HCURSOR CreateCursorFromFileImage(const void* bytes, std::size_t size);
// Makes the cursor the calling thread's pointer shape, applied to the
// window under the pointer (NULL hides the pointer); answers the previous.
// The last ReleaseLayer forgets it (NULL again).
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
// System cursors stay; others are freed. FALSE for no cursor.
BOOL DestroyCursor(HCURSOR cursor);
} // namespace wl
