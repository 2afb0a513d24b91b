#pragma once

#include "foundation/core/IEventProvider.h"
#include "foundation/core/TCommand.h"
#include "system/ITimerProvider.h"

namespace Orvik::Audio::Plugin
{
// Binds a member function of the object to an event: the event owns the new
// command, which the caller keeps to remove the listener. Null, and nothing
// added, when the object is null.
template <class C>
Core::ICommand* AddMemberListener(Core::IEventProvider& event, C* object, void (C::*method)())
{
    if (object == nullptr)
    {
        return nullptr;
    }
    auto* command = new Core::TCommand<C>(object, method);
    event.AddListener(command);
    return command;
}

// Starts a timer of the period running a member function of the object: the
// provider owns the new command, which the caller keeps to stop the timer.
// Null, and no timer, when the object is null.
template <class C>
Core::ICommand* StartMemberTimer(System::ITimerProvider& timers, int periodMs, C* object, void (C::*method)())
{
    if (object == nullptr)
    {
        return nullptr;
    }
    auto* command = new Core::TCommand<C>(object, method);
    timers.StartTimer(periodMs, command);
    return command;
}
} // namespace Orvik::Audio::Plugin
