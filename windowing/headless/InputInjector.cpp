/*
 * Turns simulated mouse and keyboard actions into held state and queued events. Each action
 * updates the state first and then builds its event from it, so an event shows the state after the
 * action. The layer reads the state through Pointer and IsKeyDown and drains the queue with
 * TakeEvents. One mutex guards buttons, keys, receiver and queue, while the pointer position lives
 * in the shared VirtualScreen.
 */
#include "windowing/headless/InputInjector.h"

#include "windowing/core/InputMessages.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/headless/VirtualScreen.h"

namespace wl::headless
{
namespace
{
constexpr UINT kButtonFlags[] = {MK_LBUTTON, MK_RBUTTON, MK_MBUTTON, MK_XBUTTON1, MK_XBUTTON2};

// The scan code (native key code less 8) of a key on a US keyboard, 0 for
// the keys tests do not need.
UINT ScanCode(UINT virtualKey)
{
    static const char* const kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    static const UINT kRowStarts[] = {16, 30, 44};
    for (int row = 0; row < 3; ++row)
    {
        for (UINT column = 0; kRows[row][column] != '\0'; ++column)
        {
            // Virtual keys of letters equal their upper-case ASCII codes. 'W' is column 1 of the
            // first row, so 16 + 1 = 17.
            if (static_cast<UINT>(kRows[row][column]) == virtualKey)
            {
                return kRowStarts[row] + column;
            }
        }
    }
    if (virtualKey >= '1' && virtualKey <= '9')
    {
        // '1' gives 2 and '9' gives 10. Zero sits after nine on the keyboard, hence its own case
        // with 11.
        return 2 + (virtualKey - '1');
    }
    switch (virtualKey)
    {
    case '0':
        return 11;
    case VK_ESCAPE:
        return 1;
    case VK_BACK:
        return 14;
    case VK_TAB:
        return 15;
    case VK_RETURN:
        return 28;
    case VK_CONTROL:
    case VK_LCONTROL:
        return 29;
    case VK_SHIFT:
    case VK_LSHIFT:
        return 42;
    case VK_MENU:
    case VK_LMENU:
        return 56;
    case VK_SPACE:
        return 57;
    default:
        // F1 to F10 run on from 59, so F10 gives 68; other keys give 0.
        return virtualKey >= VK_F1 && virtualKey <= VK_F10 ? 59 + (virtualKey - VK_F1) : 0;
    }
}
} // namespace

InputInjector::InputInjector(VirtualScreen& screen) : m_screen(screen) {}

// The caller holds m_mutex. Locking here would deadlock, as std::mutex is not recursive.
InputEvent InputInjector::Event(InputEvent::Type type)
{
    InputEvent event;
    event.type = type;
    event.position = m_screen.Pointer();
    if (type != InputEvent::Type::Key)
    {
        // Taken when the event is made, so a later DeliverTo does not redirect events already
        // queued. Key events carry no receiver.
        event.window = m_receiver;
    }
    const std::pair<UINT, UINT> modifiers[] = {{VK_SHIFT, kModifierShift},
                                               {VK_CONTROL, kModifierControl},
                                               {VK_MENU, kModifierAlt},
                                               {VK_LWIN, kModifierSuper}};
    for (const auto& [key, modifier] : modifiers)
    {
        if (m_keys[key])
        {
            event.modifiers |= modifier;
        }
    }
    return event;
}

void InputInjector::MoveTo(POINT screen)
{
    std::lock_guard lock(m_mutex);
    m_screen.SetPointer(screen);
    m_events.push_back(Event(InputEvent::Type::Motion));
}

void InputInjector::Button(int button, bool down)
{
    // Also keeps the index inside kButtonFlags; other numbers are ignored without an event.
    if (button < 0 || button >= 5)
    {
        return;
    }
    std::lock_guard lock(m_mutex);
    // Sets or clears one flag and leaves the others: with left and right held (1 | 2 = 3),
    // releasing left leaves 2.
    m_buttons = down ? m_buttons | kButtonFlags[button] : m_buttons & ~kButtonFlags[button];
    InputEvent event = Event(InputEvent::Type::Button);
    event.button = button;
    event.down = down;
    m_events.push_back(event);
}

void InputInjector::DeliverTo(HWND window)
{
    std::lock_guard lock(m_mutex);
    m_receiver = window;
}

void InputInjector::Wheel(int rawDelta)
{
    std::lock_guard lock(m_mutex);
    InputEvent event = Event(InputEvent::Type::Wheel);
    event.wheelDelta = rawDelta;
    m_events.push_back(event);
}

void InputInjector::Key(UINT virtualKey, bool down, const std::string& text, bool repeat)
{
    std::lock_guard lock(m_mutex);
    // The mask keeps the index within the 256 entries.
    m_keys[virtualKey & 0xFF] = down;
    // A left or right modifier key holds the modifier too.
    const std::pair<UINT, UINT> sides[] = {{VK_LSHIFT, VK_SHIFT},     {VK_RSHIFT, VK_SHIFT},
                                           {VK_LCONTROL, VK_CONTROL}, {VK_RCONTROL, VK_CONTROL},
                                           {VK_LMENU, VK_MENU},       {VK_RMENU, VK_MENU}};
    for (const auto& [side, generic] : sides)
    {
        if (side == (virtualKey & 0xFF))
        {
            // Must come before Event, which looks only at the generic keys for Shift, Control and
            // Alt. Pressing VK_LSHIFT thus already carries kModifierShift, and releasing it no
            // longer does. A generic key does not set its sides.
            m_keys[generic] = down;
        }
    }
    InputEvent event = Event(InputEvent::Type::Key);
    event.key.virtualKey = virtualKey & 0xFF;
    event.key.scanCode = ScanCode(virtualKey);
    event.key.down = down;
    // A release is never a repeat, whatever the caller passes.
    event.key.repeat = down && repeat;
    event.key.modifiers = event.modifiers;
    event.key.text = text;
    m_events.push_back(event);
}

PointerState InputInjector::Pointer()
{
    std::lock_guard lock(m_mutex);
    // The event is built only for its modifiers and is not queued.
    return PointerState{m_screen.Pointer(), m_buttons, Event(InputEvent::Type::Motion).modifiers};
}

bool InputInjector::IsKeyDown(UINT virtualKey)
{
    std::lock_guard lock(m_mutex);
    // Codes past the table read as up; they are not masked as in Key.
    return virtualKey < m_keys.size() && m_keys[virtualKey];
}

void InputInjector::TakeEvents(std::vector<InputEvent>& events)
{
    std::lock_guard lock(m_mutex);
    // Appends in injection order, keeping what the caller's vector already holds.
    events.insert(events.end(), m_events.begin(), m_events.end());
    m_events.clear();
}

void InputInjector::Reset()
{
    // The pointer position stays, as it belongs to the screen, which HeadlessBackend::Shutdown
    // resets separately.
    std::lock_guard lock(m_mutex);
    m_events.clear();
    m_buttons = 0;
    m_keys = {};
    m_receiver = nullptr;
}
} // namespace wl::headless
