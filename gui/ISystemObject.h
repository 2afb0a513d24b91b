#pragma once

#include "foundation/core/C2DRectangle.h"
#include "foundation/core/IEventProvider.h"
#include "gui/ISystemObjectDestroy.h"

namespace Orvik::System
{
class IThreadInvoker;
class ITimerProvider;
} // namespace Orvik::System

namespace Orvik::GUI
{
class INativeEvent;

// An object with a native window.
class ISystemObject : public virtual ISystemObjectDestroy
{
public:
    virtual Core::IEventProvider& GetCreatedEvent() = 0;
    virtual Core::IEventProvider& GetDestroyedEvent() = 0;
    virtual bool IsCreated() const = 0;
    virtual Core::C2DSize GetClientSize() = 0;
    // Relative to the window rectangle.
    virtual Core::C2DRectangle GetClientRect() = 0;
    // Timers and commands that run on the window's thread.
    virtual System::ITimerProvider& GetTimerProvider() = 0;
    virtual System::IThreadInvoker& GetThreadInvoker() = 0;
    // 1.0 without a window.
    virtual double GetScaleFactor() const = 0;
    virtual void SendNativeMessage(INativeEvent& event) = 0;
};
} // namespace Orvik::GUI
