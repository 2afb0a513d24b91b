/*
 * Computes the border and scroll bar margins of a window from its style bits and derives its
 * client size and client origin from them. Size, origin and screen position all go through the
 * same insets, so they agree with one another.
 */
#include "windowing/core/Backend.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/Styles.h"
#include "windowing/core/TreeInternals.h"

namespace wl::detail
{
namespace
{
constexpr LONG kScrollBarWidth = 17;

UINT SystemDpi()
{
    // Without a back-end, 96 leaves the scroll bar width unscaled.
    Backend* const backend = Layer().backend;
    return backend != nullptr ? backend->GetSystemDpi() : 96;
}
} // namespace

// Captions and frames of titled top-level windows belong to the window
// manager, so they have no non-client area of ours.
RECT NonClientInsets(DWORD style, DWORD exStyle, bool child, UINT dpi)
{
    RECT insets{};
    const bool popup = !child && (style & WS_POPUP) != 0;
    // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared; a
    // window with only a border must not match.
    if (!child && !popup && (style & WS_CAPTION) == WS_CAPTION)
    {
        return insets;
    }
    LONG frame = 0;
    if ((style & WS_BORDER) != 0)
    {
        frame += 1;
    }
    if ((exStyle & WS_EX_CLIENTEDGE) != 0)
    {
        frame += 2;
    }
    if (popup && (style & WS_THICKFRAME) != 0)
    {
        frame += 4;
    }
    insets = RECT{frame, frame, frame, frame};
    // Adding 48 before dividing by 96 rounds to the nearest pixel: at 144 dpi, (17 * 144 + 48) /
    // 96 gives 26.
    const auto bar = static_cast<LONG>((kScrollBarWidth * dpi + 48) / 96);
    if ((style & WS_VSCROLL) != 0)
    {
        insets.right += bar;
    }
    if ((style & WS_HSCROLL) != 0)
    {
        insets.bottom += bar;
    }
    return insets;
}

RECT NonClientInsets(const WindowRecord& window)
{
    if (window.messageOnly)
    {
        return RECT{};
    }
    return NonClientInsets(window.style, window.exStyle, window.parent != nullptr, SystemDpi());
}

SIZE ClientSize(const WindowRecord& window)
{
    const RECT insets = NonClientInsets(window);
    const LONG width = window.rect.right - window.rect.left - insets.left - insets.right;
    const LONG height = window.rect.bottom - window.rect.top - insets.top - insets.bottom;
    // Insets larger than the window would give a negative size, hence the clamp.
    return SIZE{width > 0 ? width : 0, height > 0 ? height : 0};
}

POINT ClientOrigin(const WindowRecord& window)
{
    const RECT insets = NonClientInsets(window);
    return POINT{window.rect.left + insets.left, window.rect.top + insets.top};
}

POINT ClientOriginOnScreen(const WindowRecord& window)
{
    POINT origin = ClientOrigin(window);
    // Each rect is relative to the parent's client area, so every ancestor adds its own client
    // origin.
    for (const WindowRecord* parent = window.parent; parent != nullptr; parent = parent->parent)
    {
        const POINT parentOrigin = ClientOrigin(*parent);
        origin.x += parentOrigin.x;
        origin.y += parentOrigin.y;
    }
    return origin;
}
} // namespace wl::detail
