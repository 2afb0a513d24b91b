#pragma once

#include "foundation/core/ICommand.h"
#include "gui/CWin32NativeEvent.h"
#include "gui/IMouseEvent.h"
#include "gui/IMouseWheelEvent.h"

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Orvik::GUI::OpenGL::Testing
{
// Runs a function when executed.
class CCallCommand : public Core::ICommand
{
public:
    // An empty function is accepted here, but Execute would then throw std::bad_function_call.
    explicit CCallCommand(std::function<void()> call) : m_call(std::move(call)) {}
    void Execute() override { m_call(); }

private:
    std::function<void()> m_call;
};

// Appends its name to a shared log when executed.
class CLogCommand : public Core::ICommand
{
public:
    CLogCommand(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void Execute() override { m_log.push_back(m_name); }

private:
    // Held by reference, so the log must outlive the command.
    std::vector<std::string>& m_log;
    std::string m_name;
};

// A mouse event at a logical point with the modifiers and buttons held.
class CFakeMouseEvent : public IMouseEvent
{
public:
    // The left button counts as held unless a set is given. A right press therefore needs both
    // sets, as in ({1, 1}, {}, {kMouseRight}).
    explicit CFakeMouseEvent(Core::C2DPoint position, std::set<EModifierKey> keys = {},
                             std::set<EMouseButton> buttons = {kMouseLeft})
        : m_position(position), m_keys(std::move(keys)), m_buttons(std::move(buttons))
    {
    }
    INativeEvent& GetNativeEvent() const override { return m_native; }
    Core::C2DPoint GetPosition() const override { return m_position; }
    bool IsKeyDown(EModifierKey key) const override { return m_keys.count(key) != 0; }
    bool IsButtonDown(EMouseButton button) const override { return m_buttons.count(button) != 0; }
    bool IsAnyButtonDown() const override { return !m_buttons.empty(); }

private:
    // Mutable because the const getter has to return a non-const reference.
    mutable CWin32NativeEvent m_native{nullptr, 0, 0, 0};
    Core::C2DPoint m_position;
    std::set<EModifierKey> m_keys;
    std::set<EMouseButton> m_buttons;
};

// A wheel event of a fixed number of steps. Shift is the one modifier it can report; other keys
// read as up.
class CFakeWheelEvent : public IMouseWheelEvent
{
public:
    explicit CFakeWheelEvent(int steps, bool shift = false) : m_steps(steps), m_shift(shift) {}
    INativeEvent& GetNativeEvent() const override { return m_native; }
    int GetWheelSteps() const override { return m_steps; }
    bool IsKeyDown(EModifierKey key) const override { return key == kModifierShift && m_shift; }

private:
    mutable CWin32NativeEvent m_native{nullptr, 0, 0, 0};
    int m_steps;
    bool m_shift;
};
} // namespace Orvik::GUI::OpenGL::Testing
