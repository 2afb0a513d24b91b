#pragma once

#include "gui/platform/core/Types.h"

// Fonts matched through fontconfig.
namespace wl
{
constexpr int LF_FACESIZE = 32;
constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;

struct LOGFONT
{
    // Negative: the em height in pixels; positive: the cell height (ascent
    // and descent); 0: the default size.
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = FW_NORMAL;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = DEFAULT_QUALITY;
    BYTE lfPitchAndFamily = 0;
    // UTF-8; empty for the default face.
    char lfFaceName[LF_FACESIZE] = {};
};

// The closest installed font (application fonts included); null when
// fontconfig finds none.
HFONT CreateFontIndirect(const LOGFONT* logFont);
} // namespace wl
