#pragma once

#include "gui/CWin32EventBase.h"
#include "gui/IPositionEvent.h"

namespace Orvik::GUI
{
// A window move, or the hover position.
class CWin32PositionEvent : public CWin32EventBase, public virtual IPositionEvent
{
public:
    explicit CWin32PositionEvent(INativeEvent& native) : CWin32EventBase(native) {}
    Core::C2DPoint GetPosition() const override { return LogicalPointOfLParam(); }
};
} // namespace Orvik::GUI
