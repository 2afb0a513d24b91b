/*
 * Event interface that adds an enabled flag to the native message.
 */
#pragma once

#include "gui/IEvent.h"

namespace Orvik::GUI
{
class IEnableEvent : public virtual IEvent
{
public:
    virtual bool IsEnabled() const = 0;
};
} // namespace Orvik::GUI
