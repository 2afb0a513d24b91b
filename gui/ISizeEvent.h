/*
 * Event interface that adds a size to the native message.
 */
#pragma once

#include "foundation/core/C2DSize.h"
#include "gui/IEvent.h"

namespace Orvik::GUI
{
class ISizeEvent : public virtual IEvent
{
public:
    // Logical units.
    virtual Core::C2DSize GetSize() const = 0;
};
} // namespace Orvik::GUI
