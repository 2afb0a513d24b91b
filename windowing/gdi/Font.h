#pragma once

#include "windowing/core/LogFont.h"
#include "windowing/core/Types.h"

// Fonts matched through fontconfig. A weight of 0 is normal; quality 3
// (NONANTIALIASED_QUALITY) draws without antialiasing, any other with grey
// antialiasing.
namespace wl
{
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;

// The closest installed font (application fonts included); null when
// fontconfig finds none.
HFONT CreateFontIndirect(const LOGFONT* logFont);
} // namespace wl
