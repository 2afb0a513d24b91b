/*
 * Translates native virtual keys to framework codes, modifiers to native keys, and reads key and
 * button state. IsKeyDown goes through ModifierToVirtualKey to the key state in step with the
 * thread's messages, while IsMouseButtonDown reads the asynchronous state, so the latter can be
 * ahead of the message being handled.
 */
#include "gui/Keys.h"

#include "windowing/core/KeyboardInput.h"
#include "windowing/core/SystemMetrics.h"
#include "windowing/core/VirtualKeys.h"

namespace Orvik::GUI
{
Keys::EVirtualKey ToVirtualKey(unsigned virtualKey)
{
    using namespace Keys;
    // Mapping by offset needs both ranges to be contiguous: VK_F5 is 4 past VK_F1, giving 18 + 4 =
    // 22. Keys above F20 end up as kOther.
    if (virtualKey >= wl::VK_F1 && virtualKey <= wl::VK_F20)
    {
        return static_cast<EVirtualKey>(kF1 + static_cast<int>(virtualKey - wl::VK_F1));
    }
    switch (virtualKey)
    {
    case wl::VK_RETURN:
        return kEnter;
    case wl::VK_SPACE:
        return kSpace;
    case wl::VK_TAB:
        return kTab;
    case wl::VK_ESCAPE:
        return kEscape;
    case wl::VK_SHIFT:
        return kShift;
    case wl::VK_MENU:
        return kAlt;
    case wl::VK_LWIN:
    case wl::VK_RWIN:
        return kCmd;
    case wl::VK_CONTROL:
        return kCtrl;
    case wl::VK_UP:
        return kArrowUp;
    case wl::VK_DOWN:
        return kArrowDown;
    case wl::VK_LEFT:
        return kArrowLeft;
    case wl::VK_RIGHT:
        return kArrowRight;
    case wl::VK_PRIOR:
        return kPageUp;
    case wl::VK_NEXT:
        return kPageDown;
    case wl::VK_INSERT:
        return kInsert;
    case wl::VK_DELETE:
        return kDelete;
    case wl::VK_BACK:
        return kBackspace;
    default:
        return kOther;
    }
}

unsigned ModifierToVirtualKey(EModifierKey key)
{
    switch (key)
    {
    case kModifierAlt:
        return wl::VK_MENU;
    case kModifierShift:
        return wl::VK_SHIFT;
    case kModifierCtrl:
        return wl::VK_CONTROL;
    default:
        return 0;
    }
}

bool IsKeyDown(EModifierKey key)
{
    const unsigned virtualKey = ModifierToVirtualKey(key);
    // The mask drops the low toggle bit, so a released but toggled key (0x0001) reads as up.
    return virtualKey != 0 &&
           (static_cast<unsigned short>(wl::GetKeyState(static_cast<int>(virtualKey))) & 0xFF80u) != 0;
}

bool IsMouseButtonDown(int button)
{
    unsigned virtualKey = 0;
    // The asynchronous state follows physical buttons, so with swapped buttons the primary one,
    // index 0, must be read as VK_RBUTTON.
    const bool swapped = wl::GetSystemMetrics(wl::SM_SWAPBUTTON) != 0;
    switch (button)
    {
    case 0:
        virtualKey = swapped ? wl::VK_RBUTTON : wl::VK_LBUTTON;
        break;
    case 1:
        virtualKey = swapped ? wl::VK_LBUTTON : wl::VK_RBUTTON;
        break;
    case 2:
        virtualKey = wl::VK_MBUTTON;
        break;
    case 3:
        virtualKey = wl::VK_XBUTTON1;
        break;
    case 4:
        virtualKey = wl::VK_XBUTTON2;
        break;
    default:
        return false;
    }
    // The top bit means down now, which makes the signed value negative.
    return wl::GetAsyncKeyState(static_cast<int>(virtualKey)) < 0;
}
} // namespace Orvik::GUI
