#pragma once

#include "gui/IEvent.h"
#include "gui/Keys.h"

namespace Orvik::GUI
{
class IMouseWheelEvent : public virtual IEvent
{
public:
    // Whole notches, positive away from the user.
    virtual int GetWheelSteps() const = 0;
    virtual bool IsKeyDown(EModifierKey key) const = 0;
};
} // namespace Orvik::GUI
