/*
 * Adds modifier key and mouse button queries to an event that already carries a logical client
 * position.
 */
#pragma once

#include "gui/IPositionEvent.h"
#include "gui/Keys.h"

namespace Orvik::GUI
{
class IMouseEvent : public virtual IPositionEvent
{
public:
    virtual bool IsKeyDown(EModifierKey key) const = 0;
    virtual bool IsButtonDown(EMouseButton button) const = 0;
    virtual bool IsAnyButtonDown() const = 0;
};
} // namespace Orvik::GUI
