#pragma once

#include "foundation/core/C2DPoint.h"
#include "gui/IEvent.h"

namespace Orvik::GUI
{
class IPositionEvent : public virtual IEvent
{
public:
    // Logical client coordinates.
    virtual Core::C2DPoint GetPosition() const = 0;
};
} // namespace Orvik::GUI
