/*
 * Answers colour lookups from a constant table and fills in the message font, scaled to the system
 * DPI.
 */
#include "windowing/core/SysColors.h"

#include "windowing/core/Dpi.h"

#include <cmath>
#include <cstring>

namespace wl
{
namespace
{
constexpr COLORREF Colour(BYTE red, BYTE green, BYTE blue)
{
    // Colour(0, 120, 215) gives 0x00D77800: blue ends up in the third byte.
    return static_cast<COLORREF>(red) | (static_cast<COLORREF>(green) << 8) |
           (static_cast<COLORREF>(blue) << 16);
}

struct PaletteEntry
{
    int index;
    COLORREF colour;
};

constexpr PaletteEntry kPalette[] = {
    {COLOR_SCROLLBAR, Colour(200, 200, 200)},    {COLOR_WINDOW, Colour(255, 255, 255)},
    {COLOR_WINDOWFRAME, Colour(100, 100, 100)},  {COLOR_WINDOWTEXT, Colour(0, 0, 0)},
    {COLOR_HIGHLIGHT, Colour(0, 120, 215)},      {COLOR_HIGHLIGHTTEXT, Colour(255, 255, 255)},
    {COLOR_BTNFACE, Colour(240, 240, 240)},      {COLOR_BTNSHADOW, Colour(160, 160, 160)},
    {COLOR_GRAYTEXT, Colour(109, 109, 109)},     {COLOR_BTNTEXT, Colour(0, 0, 0)},
    {COLOR_BTNHIGHLIGHT, Colour(255, 255, 255)}, {COLOR_INFOTEXT, Colour(0, 0, 0)},
    {COLOR_INFOBK, Colour(255, 255, 225)}};
} // namespace

COLORREF GetSysColor(int index)
{
    for (const PaletteEntry& entry : kPalette)
    {
        if (entry.index == index)
        {
            return entry.colour;
        }
    }
    return 0;
}

void GetMessageFont(LOGFONT& font)
{
    font = LOGFONT{};
    // Negative means em height rather than cell height; 12.0 makes the division floating point, so
    // 120 DPI gives -15 and 144 gives -18.
    font.lfHeight = -static_cast<LONG>(std::lround(12.0 * GetDpiForSystem() / USER_DEFAULT_SCREEN_DPI));
    font.lfWeight = FW_NORMAL;
    // The struct was cleared above, so stopping one short of the field's size keeps a terminator.
    std::strncpy(font.lfFaceName, "DejaVu Sans", LF_FACESIZE - 1);
}
} // namespace wl
