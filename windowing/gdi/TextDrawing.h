#pragma once

#include "windowing/core/Types.h"

#include <cstddef>
#include <string_view>

// Text in the DC's font and colours. Text is UTF-8; text that is not valid
// UTF-8 is read whole as Windows-1252. Counts are bytes (-1: up to the NUL).
namespace wl
{
constexpr UINT DT_TOP = 0x0000;
constexpr UINT DT_LEFT = 0x0000;
constexpr UINT DT_CENTER = 0x0001;
constexpr UINT DT_RIGHT = 0x0002;
constexpr UINT DT_VCENTER = 0x0004;
constexpr UINT DT_BOTTOM = 0x0008;
constexpr UINT DT_WORDBREAK = 0x0010;
constexpr UINT DT_SINGLELINE = 0x0020;
constexpr UINT DT_NOCLIP = 0x0100;
constexpr UINT DT_CALCRECT = 0x0400;
constexpr UINT DT_NOPREFIX = 0x0800;
constexpr UINT DT_END_ELLIPSIS = 0x8000;

struct TEXTMETRIC
{
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmInternalLeading = 0;
    LONG tmExternalLeading = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
    LONG tmWeight = 0;
    LONG tmOverhang = 0;
    LONG tmDigitizedAspectX = 96;
    LONG tmDigitizedAspectY = 96;
    char tmFirstChar = 0x20;
    char tmLastChar = 0x7E;
    char tmDefaultChar = '?';
    char tmBreakChar = ' ';
    BYTE tmItalic = 0;
    BYTE tmUnderlined = 0;
    BYTE tmStruckOut = 0;
    BYTE tmPitchAndFamily = 0;
    BYTE tmCharSet = 0;
};

BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* metrics);
BOOL GetTextExtentPoint32(HDC hdc, const char* text, int count, SIZE* size);
// The top-left of the text at (x, y), logical coordinates.
BOOL TextOut(HDC hdc, int x, int y, const char* text, int count);
// Lines split at line feeds (one line with DT_SINGLELINE) and, with
// DT_WORDBREAK, at spaces to fit the rectangle; '&' marks a mnemonic unless
// DT_NOPREFIX. Answers the height of the text; DT_CALCRECT only measures
// and sets the rectangle's right and bottom.
int DrawText(HDC hdc, const char* text, int count, RECT* rect, UINT format);
} // namespace wl

namespace wl::detail
{
// The bytes of the longest head of the text, whole characters, that is at
// most the width wide in the DC's font (0 when the first character is
// wider). The text must be valid UTF-8. Each character is measured once, and
// none after the first that reaches past the width, so a long text costs no
// more than the head that fits.
std::size_t FittingHead(HDC hdc, std::string_view text, int width);
} // namespace wl::detail
