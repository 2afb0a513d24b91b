#pragma once

#include "windowing/core/Backend.h"

#include <array>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace wl::headless
{
class VirtualScreen;

// The mouse and keyboard of headless tests. Injected input changes the
// physical state (pointer, buttons, keys) at once and reaches the layer as
// native events at its next pump (the first thread to look takes them all);
// the modifiers follow the modifier keys held.
class InputInjector
{
public:
    explicit InputInjector(VirtualScreen& screen);

    void MoveTo(POINT screen);
    // Button 0 left, 1 right, 2 middle, 3 and 4 the extra buttons.
    void Button(int button, bool down);
    void Wheel(int rawDelta);
    void Key(UINT virtualKey, bool down, const std::string& text, bool repeat);
    // The window the pointer events from now on are delivered to, as a
    // window system tells; null (the start) for none.
    void DeliverTo(HWND window);

    PointerState Pointer();
    bool IsKeyDown(UINT virtualKey);
    void TakeEvents(std::vector<InputEvent>& events);
    void Reset();

private:
    InputEvent Event(InputEvent::Type type);

    VirtualScreen& m_screen;
    std::mutex m_mutex;
    std::deque<InputEvent> m_events;
    UINT m_buttons = 0;
    HWND m_receiver = nullptr;
    std::array<bool, 256> m_keys{};
};
} // namespace wl::headless
