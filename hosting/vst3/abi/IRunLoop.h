#pragma once

#include "hosting/vst3/abi/FUnknown.h"

// The run loop a Linux host offers through a view's frame: the plug-in's
// descriptor and timer handlers are called on the GUI thread.
namespace OrvikExt::VST3::Linux
{
class IEventHandler : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("Linux::IEventHandler");
    virtual void onFDIsSet(int fd) = 0;

protected:
    ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("Linux::ITimerHandler");
    virtual void onTimer() = 0;

protected:
    ~ITimerHandler() = default;
};

class IRunLoop : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("Linux::IRunLoop");
    virtual tresult registerEventHandler(IEventHandler* handler, int fd) = 0;
    virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult registerTimer(ITimerHandler* handler, uint64 milliseconds) = 0;
    virtual tresult unregisterTimer(ITimerHandler* handler) = 0;

protected:
    ~IRunLoop() = default;
};
} // namespace OrvikExt::VST3::Linux
