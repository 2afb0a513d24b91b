/*
 * Converts between font descriptions and native fonts, with LOGFONT as the form in between. The
 * sign of lfHeight carries the size unit in both directions: zero or negative for the em height,
 * positive for the cell height. Reading a font back starts with ReadLogFont, and when that fails
 * the description stays untouched and the em height is 0.
 */
#include "graphics/NativeFonts.h"

#include "graphics/IFontDescription.h"
#include "graphics/Utf8Boundary.h"
#include "windowing/core/LogFont.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/gdi/Font.h"
#include "windowing/gdi/GdiObjects.h"
#include "windowing/gdi/TextDrawing.h"

#include <cstring>

namespace Orvik::Graphics
{
namespace
{
constexpr wl::BYTE kClearTypeQuality = 5;

bool ReadLogFont(wl::HFONT font, wl::LOGFONT& logFont)
{
    // GetObject returns the number of bytes it copied, so a handle that yields less than a whole
    // LOGFONT is refused.
    return font != nullptr && wl::GetObject(wl::ToObject(font), sizeof(wl::LOGFONT), &logFont) ==
                                  static_cast<int>(sizeof(wl::LOGFONT));
}
} // namespace

wl::HFONT CreateNativeFont(const IFontDescription& description)
{
    wl::LOGFONT logFont;
    const char* const face = description.GetFaceName();
    const std::size_t length = face != nullptr ? std::strlen(face) : 0;
    // A name that does not fit is cut at a code point boundary, leaving a byte for the terminator.
    // A null face has length 0 and never reaches CodePointBoundary.
    const std::size_t cut = length < wl::LF_FACESIZE ? length : CodePointBoundary(face, wl::LF_FACESIZE - 1);
    if (cut > 0)
    {
        std::memcpy(logFont.lfFaceName, face, cut);
    }
    // Size 12 becomes -12 in unit 1 and 12 in any other.
    logFont.lfHeight = description.GetSizeUnit() == 1 ? -description.GetSize() : description.GetSize();
    logFont.lfWeight = description.GetWeight();
    logFont.lfItalic = description.IsItalic() ? 1 : 0;
    logFont.lfUnderline = description.IsUnderline() ? 1 : 0;
    logFont.lfStrikeOut = description.IsStrikeOut() ? 1 : 0;
    switch (description.GetQuality())
    {
    case 1:
        logFont.lfQuality = wl::ANTIALIASED_QUALITY;
        break;
    case 2:
        logFont.lfQuality = kClearTypeQuality;
        break;
    case 3:
        logFont.lfQuality = wl::NONANTIALIASED_QUALITY;
        break;
    default:
        logFont.lfQuality = wl::DEFAULT_QUALITY;
        break;
    }
    return wl::CreateFontIndirect(&logFont);
}

void DescribeNativeFont(wl::HFONT font, IFontDescription& description)
{
    wl::LOGFONT logFont;
    if (!ReadLogFont(font, logFont))
    {
        return;
    }
    // Terminated here because SetFaceName takes a C string.
    logFont.lfFaceName[wl::LF_FACESIZE - 1] = '\0';
    description.SetFaceName(logFont.lfFaceName);
    if (logFont.lfHeight <= 0)
    {
        description.SetSize(-logFont.lfHeight, 1);
    }
    else
    {
        description.SetSize(logFont.lfHeight, 0);
    }
    switch (logFont.lfQuality)
    {
    case wl::NONANTIALIASED_QUALITY:
        description.SetQuality(3);
        break;
    case wl::ANTIALIASED_QUALITY:
        description.SetQuality(1);
        break;
    case kClearTypeQuality:
        description.SetQuality(2);
        break;
    default:
        description.SetQuality(0);
        break;
    }
    description.SetWeight(logFont.lfWeight);
    description.SetItalic(logFont.lfItalic == 1);
    description.SetUnderline(logFont.lfUnderline == 1);
    description.SetStrikeOut(logFont.lfStrikeOut == 1);
}

double GetNativeFontEmHeight(wl::HFONT font, wl::HDC dc)
{
    wl::LOGFONT logFont;
    if (!ReadLogFont(font, logFont))
    {
        return 0;
    }
    if (logFont.lfHeight <= 0)
    {
        return -logFont.lfHeight;
    }
    // A positive height includes the internal leading, so the font is measured: a cell of 20 with
    // a leading of 4 gives 16. The memory DC keeps the caller's selection unchanged.
    const wl::HDC memory = wl::CreateCompatibleDC(dc);
    const wl::HGDIOBJ previous = wl::SelectObject(memory, wl::ToObject(font));
    wl::TEXTMETRIC metrics;
    const bool measured = wl::GetTextMetrics(memory, &metrics) != 0;
    // The font must be deselected before the DC goes, as it still belongs to the caller.
    wl::SelectObject(memory, previous);
    wl::DeleteDC(memory);
    return measured ? metrics.tmHeight - metrics.tmInternalLeading : 0;
}
} // namespace Orvik::Graphics
