/*
 * Reads and writes window text and maps a small colour kind to a system colour.
 */
#include "gui/WindowText.h"

#include "windowing/core/SysColors.h"
#include "windowing/core/Window.h"

#include <vector>

namespace Orvik::GUI
{
void GetWindowTextUtf8(wl::HWND window, Core::CCharString& text)
{
    text = "";
    if (window == nullptr)
    {
        return;
    }
    // One more byte for the terminator, which GetWindowText writes but leaves out of the length it
    // returns.
    std::vector<char> buffer(static_cast<std::size_t>(wl::GetWindowTextLength(window)) + 1);
    const int length = wl::GetWindowText(window, buffer.data(), static_cast<int>(buffer.size()));
    text.Append(buffer.data(), length, false);
}

void SetWindowTextUtf8(wl::HWND window, const char* text)
{
    if (window != nullptr)
    {
        wl::SetWindowText(window, text != nullptr ? text : "");
    }
}

Core::CColor GetSystemColor(int kind)
{
    int index = 0;
    if (kind == 0)
    {
        index = wl::COLOR_WINDOWTEXT;
    }
    else if (kind >= 1 && kind <= 3)
    {
        index = wl::COLOR_WINDOW;
    }
    else
    {
        return {};
    }
    const wl::COLORREF colour = wl::GetSysColor(index);
    // A COLORREF holds red in its lowest byte: 0x00336699 gives red 0x99, green 0x66 and blue
    // 0x33.
    return {static_cast<unsigned char>(colour & 0xFF), static_cast<unsigned char>((colour >> 8) & 0xFF),
            static_cast<unsigned char>((colour >> 16) & 0xFF)};
}
} // namespace Orvik::GUI
