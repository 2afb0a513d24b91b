#include "windowing/core/KeyboardInput.h"

#include "windowing/core/Activation.h"
#include "windowing/core/Backend.h"
#include "windowing/core/Focus.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/InputState.h"
#include "windowing/core/Keymap.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/Styles.h"
#include "windowing/core/ThreadContext.h"
#include "windowing/core/TreeInternals.h"
#include "windowing/core/Utf8.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/WindowRecord.h"

#include <algorithm>
#include <cstring>

namespace wl
{
namespace
{
using detail::KeyStates;

constexpr LPARAM kAltBit = LPARAM{1} << 29;
constexpr LPARAM kPreviousStateBit = LPARAM{1} << 30;
constexpr LPARAM kTransitionBit = LPARAM{1} << 31;

bool IsDown(const KeyStates& keys, UINT key)
{
    return (keys[key] & 0x80) != 0;
}

void SetKey(KeyStates& keys, UINT key, bool down, bool toggle)
{
    BYTE state = down ? keys[key] | 0x80 : keys[key] & ~0x80;
    if (toggle)
    {
        state ^= 0x01;
    }
    keys[key] = state;
}

// The generic key of a left or right modifier key.
UINT GenericKey(UINT key)
{
    switch (key)
    {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return key;
    }
}

void NoteKey(KeyStates& keys, const KeyEvent& key)
{
    detail::NoteModifiers(keys, key.modifiers);
    const UINT virtualKey = key.virtualKey & 0xFF;
    const bool toggle = key.down && !key.repeat;
    SetKey(keys, virtualKey, key.down, toggle);
    if (GenericKey(virtualKey) != virtualKey)
    {
        SetKey(keys, GenericKey(virtualKey), key.down, toggle);
    }
}

bool SameMessage(const MSG& first, const MSG& second)
{
    return first.hwnd == second.hwnd && first.message == second.message && first.wParam == second.wParam &&
           first.lParam == second.lParam && first.time == second.time;
}

// The code points a key-down message gives: Ctrl+letter its control
// character, else the text that came with the key, else the keymap's.
std::u32string CharactersOf(const detail::ThreadInput& input, const MSG& message)
{
    const UINT key = static_cast<UINT>(message.wParam & 0xFF);
    if (IsDown(input.logical, VK_CONTROL) && !IsDown(input.logical, VK_MENU) && key >= 'A' && key <= 'Z')
    {
        return std::u32string(1, static_cast<char32_t>(key - 'A' + 1));
    }
    if (SameMessage(message, input.lastKeyDown) && !input.lastKeyText.empty())
    {
        return detail::DecodeUtf8(input.lastKeyText);
    }
    wchar_t character[2] = {};
    if (ToUnicode(key, (static_cast<UINT>(message.lParam) >> 16) & 0xFF, input.logical.data(), character, 2,
                  0) == 1)
    {
        return std::u32string(1, static_cast<char32_t>(character[0]));
    }
    return std::u32string();
}

// The root of the calling thread's tree a window belongs to, with the window
// of that tree that held the focus last (null when it is gone or has left the
// tree); no root for a window that is not the thread's. Popups that work for
// another window (menus, lists) take no focus: they count as no tree.
struct KeyTree
{
    detail::WindowRecord* root = nullptr;
    HWND lastFocus = nullptr;
};

KeyTree TreeOf(HWND hwnd)
{
    std::lock_guard lock(detail::Layer().lock);
    detail::WindowRecord* const window = detail::FindLocked(hwnd);
    if (window == nullptr || window->destroying || window->thread != &detail::CurrentThread())
    {
        return KeyTree{};
    }
    KeyTree tree{detail::RootOf(window), nullptr};
    if ((tree.root->exStyle & WS_EX_NOACTIVATE) != 0)
    {
        return KeyTree{};
    }
    detail::WindowRecord* const last = detail::FindLocked(tree.root->treeFocus);
    if (last != nullptr && !last->destroying && detail::RootOf(last) == tree.root)
    {
        tree.lastFocus = last->handle;
    }
    return tree;
}

// Where a key goes: the focus when it lies in the tree of the window the
// system delivered the key to; else the focus first moves into that tree,
// to the window that held it last there (or nowhere), so that no key reaches
// a window of another tree. With no focus the delivering window takes the
// key; without a delivering window, the focus or the active window.
HWND KeyTarget(const InputEvent& event)
{
    const HWND focus = GetFocus();
    const KeyTree delivered = TreeOf(event.window);
    if (delivered.root == nullptr)
    {
        return focus != nullptr ? focus : GetActiveWindow();
    }
    if (focus == nullptr || TreeOf(focus).root != delivered.root)
    {
        SetFocus(delivered.lastFocus);
    }
    // The focus handlers may have moved the focus or destroyed windows.
    const HWND now = GetFocus();
    return now != nullptr && TreeOf(now).root == TreeOf(event.window).root ? now : event.window;
}
} // namespace

short GetKeyState(int virtualKey)
{
    const KeyStates& keys = detail::CurrentInput().logical;
    const BYTE state = keys[static_cast<std::size_t>(virtualKey) & 0xFF];
    return static_cast<short>(((state & 0x80) != 0 ? 0x8000 : 0) | (state & 0x01));
}

BOOL GetKeyboardState(BYTE* keyState)
{
    if (keyState == nullptr)
    {
        return 0;
    }
    const KeyStates& keys = detail::CurrentInput().logical;
    std::memcpy(keyState, keys.data(), keys.size());
    return 1;
}

short GetAsyncKeyState(int virtualKey)
{
    Backend* const backend = detail::Layer().backend.load();
    if (backend == nullptr)
    {
        return 0;
    }
    const UINT key = static_cast<UINT>(virtualKey) & 0xFF;
    constexpr std::pair<UINT, UINT> buttons[] = {{VK_LBUTTON, MK_LBUTTON},
                                                 {VK_RBUTTON, MK_RBUTTON},
                                                 {VK_MBUTTON, MK_MBUTTON},
                                                 {VK_XBUTTON1, MK_XBUTTON1},
                                                 {VK_XBUTTON2, MK_XBUTTON2}};
    for (const auto& [button, flag] : buttons)
    {
        if (key == button)
        {
            return (backend->QueryPointer().buttons & flag) != 0 ? static_cast<short>(0x8000) : 0;
        }
    }
    return backend->QueryKey(key) ? static_cast<short>(0x8000) : 0;
}

BOOL TranslateMessage(const MSG* message)
{
    if (message == nullptr || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN))
    {
        return 0;
    }
    const std::u32string characters = CharactersOf(detail::CurrentInput(), *message);
    if (characters.empty())
    {
        return 0;
    }
    const UINT charMessage = message->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    detail::ThreadContext& thread = detail::CurrentThread();
    for (auto character = characters.rbegin(); character != characters.rend(); ++character)
    {
        thread.posted.push_front(MSG{message->hwnd, charMessage, static_cast<WPARAM>(*character),
                                     message->lParam, message->time, message->pt});
    }
    return 1;
}
} // namespace wl

namespace wl::detail
{
void ResolveKeyEvent(ThreadInput& input, const InputEvent& event)
{
    const KeyEvent& key = event.key;
    NoteKey(input.device, key);
    const HWND target = KeyTarget(event);
    if (target == nullptr || !AcceptsInput(target))
    {
        return;
    }
    const UINT virtualKey = key.virtualKey & 0xFF;
    const bool alt = IsDown(input.device, VK_MENU);
    const bool system = (alt && !IsDown(input.device, VK_CONTROL)) || GenericKey(virtualKey) == VK_MENU ||
                        virtualKey == VK_F10;
    UINT message = key.down ? WM_KEYDOWN : WM_KEYUP;
    if (system)
    {
        message = key.down ? WM_SYSKEYDOWN : WM_SYSKEYUP;
    }
    LPARAM lParam = 1 | static_cast<LPARAM>((key.scanCode & 0xFF) << 16);
    if (alt)
    {
        lParam |= kAltBit;
    }
    if (key.repeat || !key.down)
    {
        lParam |= kPreviousStateBit;
    }
    if (!key.down)
    {
        lParam |= kTransitionBit;
    }
    QueueInput(input, target, message, virtualKey, lParam, key.down ? key.text : std::string());
}
} // namespace wl::detail
