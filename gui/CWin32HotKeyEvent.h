/*
 * Splits the lParam of WM_HOTKEY into the virtual key and the modifiers held with it.
 */
#pragma once

#include "gui/CWin32EventBase.h"
#include "gui/IHotKeyEvent.h"

namespace Orvik::GUI
{
class CWin32HotKeyEvent : public CWin32EventBase, public virtual IHotKeyEvent
{
public:
    static constexpr wl::UINT kMessage = 0x0312; // WM_HOTKEY

    explicit CWin32HotKeyEvent(INativeEvent& native) : CWin32EventBase(native) {}
    // An lParam of 0x00410002 gives key 0x41 here and modifiers 2 below.
    std::uint16_t GetVirtualKey() const override { return wl::HIWORD(static_cast<std::uint64_t>(LParam())); }
    std::uint16_t GetModifiers() const override { return wl::LOWORD(static_cast<std::uint64_t>(LParam())); }
};
} // namespace Orvik::GUI
