#include "graphics/DefaultFont.h"

#include "graphics/CFont.h"
#include "graphics/CFontManager.h"
#include "graphics/CSharedFont.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/SysColors.h"
#include "windowing/gdi/Font.h"

namespace Orvik::Graphics
{
wl::HFONT CreateMessageFont()
{
    // Read as a DPI-unaware thread sees it: in logical (96 DPI) units, which
    // windows scale to their own DPI.
    const wl::DPI_AWARENESS_CONTEXT previous =
        wl::SetThreadDpiAwarenessContext(wl::DPI_AWARENESS_CONTEXT_UNAWARE);
    wl::LOGFONT logFont;
    wl::GetMessageFont(logFont);
    if (previous != nullptr)
    {
        wl::SetThreadDpiAwarenessContext(previous);
    }
    return wl::CreateFontIndirect(&logFont);
}

IFont& GetDefaultFont()
{
    // Made after the manager, so destroyed before it.
    static CSharedFont font(GetFontManager(), CFont(CreateMessageFont()).GetDescription());
    static const bool acquired = font.GetHandle() != nullptr;
    static_cast<void>(acquired);
    return font;
}

const IFontDescription& GetDefaultFontDescription()
{
    return GetDefaultFont().GetDescription();
}
} // namespace Orvik::Graphics
