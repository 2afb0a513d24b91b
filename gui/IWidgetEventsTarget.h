#pragma once

#include "gui/IWidgetBaseEventsTarget.h"

namespace Orvik::GUI
{
class IWidgetEventsTarget : public virtual IWidgetBaseEventsTarget
{
public:
    // False makes the creation of the window fail.
    virtual bool OnCreate(const IEvent& event) = 0;
    virtual void OnDestroy(const IEvent& event) = 0;
    virtual void OnTopLevelChanged(const IEvent& event) = 0;
};
} // namespace Orvik::GUI
