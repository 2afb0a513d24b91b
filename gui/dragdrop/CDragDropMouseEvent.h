#pragma once

#include "gui/CDummyEvent.h"
#include "gui/IMouseEvent.h"

#include <cstdint>

namespace Orvik::GUI
{
// The mouse event of a drag: the drag's key state (the bits of mouse
// messages, Alt 0x20) and the pointer in logical client coordinates.
class CDragDropMouseEvent : public virtual IMouseEvent
{
public:
    CDragDropMouseEvent(std::uint32_t keyState, const Core::C2DPoint& position)
        : m_keyState(keyState), m_position(position)
    {
    }
    INativeEvent& GetNativeEvent() const override { return m_native.GetNativeEvent(); }
    Core::C2DPoint GetPosition() const override { return m_position; }
    bool IsKeyDown(EModifierKey key) const override;
    bool IsButtonDown(EMouseButton button) const override;
    bool IsAnyButtonDown() const override { return (m_keyState & 0x73u) != 0; }

private:
    std::uint32_t m_keyState;
    Core::C2DPoint m_position;
    Private::CDummyEvent m_native;
};
} // namespace Orvik::GUI
