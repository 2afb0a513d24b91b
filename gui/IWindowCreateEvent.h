#pragma once

#include "foundation/core/C2DRectangle.h"
#include "gui/IEvent.h"

namespace Orvik::GUI
{
class IWindowCreateEvent : public virtual IEvent
{
public:
    // The rectangle of the window being created, device units.
    virtual Core::C2DRectangle GetRect() const = 0;
};
} // namespace Orvik::GUI
