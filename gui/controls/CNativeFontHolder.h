#pragma once

#include "windowing/core/Types.h"

#include <memory>

namespace Orvik::Graphics
{
class IFont;
}

namespace Orvik::GUI::Widgets
{
// The font of a native control: the font chosen for it and the copy scaled to
// its window's DPI that the control really draws with.
class CNativeFontHolder
{
public:
    CNativeFontHolder();
    ~CNativeFontHolder();
    CNativeFontHolder(const CNativeFontHolder&) = delete;
    CNativeFontHolder& operator=(const CNativeFontHolder&) = delete;

    // Gives the window the chosen font (the default GUI font when none was
    // chosen) scaled to its DPI; nothing for a null window.
    void Apply(wl::HWND window);
    // Keeps a copy of the font and applies it.
    void SetFont(const Graphics::IFont& font, wl::HWND window);
    // The chosen font. When the window's font was set by other means, that
    // font becomes the one chosen, unscaled from the window's DPI. Null only
    // before any font was chosen and without a window.
    Graphics::IFont* GetFont(wl::HWND window);

private:
    std::unique_ptr<Graphics::IFont> m_chosen;
    std::unique_ptr<Graphics::IFont> m_scaled;
    // The native font last given to the window, or last read from it.
    wl::HFONT m_applied = nullptr;
};
} // namespace Orvik::GUI::Widgets
