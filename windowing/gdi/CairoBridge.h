#pragma once

#include "windowing/core/Types.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace wl
{
// A new cairo context on the DC's target (the caller destroys it): user
// space is the DC's device coordinates, the system clip is applied; the
// viewport and the application clip are left to the caller. Null when the
// DC draws nothing.
cairo_t* CairoForDC(HDC hdc);
// The font's cairo face (a new reference) and its em size in pixels.
cairo_font_face_t* CairoFontFace(HFONT font, double* pixelSize);
} // namespace wl
