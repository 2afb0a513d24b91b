#pragma once

#include "gui/CWin32EventBase.h"
#include "gui/IMouseEvent.h"

namespace Orvik::GUI
{
// Mouse moves, button presses, releases and double clicks, hover and leave.
class CWin32MouseEvent : public CWin32EventBase, public virtual IMouseEvent
{
public:
    explicit CWin32MouseEvent(INativeEvent& native) : CWin32EventBase(native) {}
    Core::C2DPoint GetPosition() const override { return LogicalPointOfLParam(); }
    bool IsKeyDown(EModifierKey key) const override { return GUI::IsKeyDown(key); }
    bool IsButtonDown(EMouseButton button) const override;
    bool IsAnyButtonDown() const override;
};
} // namespace Orvik::GUI
