/*
 * Lets a hosted view wait for descriptors and timers through the message loop of the GUI thread.
 * Registering ties a counted handler reference to an fd watch or to a timer of one shared
 * message-only window. When either fires, the record is looked up by descriptor or id and its
 * handler is called under the guard. Removal cancels the source and takes the record off the list
 * first, and drops the reference last.
 */
#include "hosting/vst3/CVST3RunLoop.h"

#include "hosting/vst3/CVST3Guard.h"
#include "windowing/core/FdWatch.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Timers.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/core/WindowProps.h"

#include <algorithm>
#include <limits>

namespace Orvik::Audio::VST3Host
{
using namespace OrvikExt::VST3;
using Linux::IEventHandler;
using Linux::ITimerHandler;

namespace
{
constexpr const char* kTimerWindowClass = "Orvik.VST3RunLoop";
constexpr const char* kRunLoopProperty = "Orvik.VST3RunLoop";
} // namespace

CVST3RunLoop::~CVST3RunLoop()
{
    RemoveAll();
}

tresult CVST3RunLoop::RegisterEventHandler(IEventHandler* handler, int fd)
{
    // OnFd finds a record by descriptor alone, so a second handler on the same descriptor would
    // never be reached. One handler may watch several descriptors.
    if (!handler || fd < 0 ||
        std::any_of(m_handlers.begin(), m_handlers.end(), [&](const EventRecord& r) { return r.fd == fd; }))
        return kInvalidArgument;
    if (m_handlers.size() >= kMaxRegistrations)
        return kOutOfMemory;
    // Captures the descriptor and not the record, whose address changes when the vector grows or
    // shrinks.
    const int watch = wl::AddFdWatch(fd, [this, fd] { OnFd(fd); });
    m_handlers.push_back({TVST3Ptr<IEventHandler>::Share(handler), fd, watch});
    return kResultOk;
}

tresult CVST3RunLoop::RegisterTimer(ITimerHandler* handler, uint64 milliseconds)
{
    if (!handler || milliseconds == 0)
        return kInvalidArgument;
    if (m_timers.size() >= kMaxRegistrations)
        return kOutOfMemory;
    if (!m_window)
    {
        wl::WNDCLASSEX windowClass;
        windowClass.lpfnWndProc = &TimerProcedure;
        windowClass.lpszClassName = kTimerWindowClass;
        // Registered once per layer life; a second registration fails harmlessly.
        wl::RegisterClassEx(&windowClass);
        m_window = wl::CreateWindowEx(0, kTimerWindowClass, "", 0, 0, 0, 0, 0, wl::HWND_MESSAGE, nullptr,
                                      nullptr, nullptr);
        if (!m_window)
            return kInternalError;
        // TimerProcedure is static and gets back to this object through the property.
        wl::SetProp(m_window, kRunLoopProperty, this);
    }
    // Clamped, because a plain cast would wrap: with a 32-bit UINT, 4294967296 ms would become 0
    // instead of the longest interval.
    const auto elapse = wl::UINT(std::min<uint64>(milliseconds, std::numeric_limits<wl::UINT>::max()));
    // Ids count up from 1 and are not handed out again, so a timer message still pending after its
    // removal finds no record in OnTimer and not a newer timer's.
    const wl::UINT_PTR id = ++m_lastTimerID;
    if (wl::SetTimer(m_window, id, elapse, nullptr) == 0)
        return kInternalError;
    m_timers.push_back({TVST3Ptr<ITimerHandler>::Share(handler), id});
    return kResultOk;
}

tresult CVST3RunLoop::UnregisterEventHandler(IEventHandler* handler)
{
    // The records leave the list before their references are dropped: a
    // handler released here may call back into the run loop.
    std::vector<EventRecord> removed;
    for (auto it = m_handlers.begin(); it != m_handlers.end();)
    {
        if (it->handler.Get() == handler)
        {
            wl::RemoveFdWatch(it->watch);
            removed.push_back(std::move(*it));
            it = m_handlers.erase(it);
        }
        else
            ++it;
    }
    const tresult result = removed.empty() ? kResultFalse : kResultOk;
    for (EventRecord& record : removed)
        m_guard.Release([&] { record.handler.Reset(); });
    return result;
}

tresult CVST3RunLoop::UnregisterTimer(ITimerHandler* handler)
{
    // Same order as for event handlers: records move here first, so a handler that calls back
    // while being released meets a consistent list.
    std::vector<TimerRecord> removed;
    for (auto it = m_timers.begin(); it != m_timers.end();)
    {
        if (it->handler.Get() == handler)
        {
            wl::KillTimer(m_window, it->id);
            removed.push_back(std::move(*it));
            it = m_timers.erase(it);
        }
        else
            ++it;
    }
    const tresult result = removed.empty() ? kResultFalse : kResultOk;
    for (TimerRecord& record : removed)
        m_guard.Release([&] { record.handler.Reset(); });
    return result;
}

void CVST3RunLoop::RemoveAll()
{
    std::vector<EventRecord> handlers;
    // Swapping empties both lists before any handler is released, so a call back into the run loop
    // no longer sees the old records.
    handlers.swap(m_handlers);
    std::vector<TimerRecord> timers;
    timers.swap(m_timers);
    for (const EventRecord& record : handlers)
        wl::RemoveFdWatch(record.watch);
    if (m_window)
    {
        for (const TimerRecord& record : timers)
            wl::KillTimer(m_window, record.id);
        // The window may already be gone by now, so it is destroyed only if it still exists.
        if (wl::IsWindow(m_window))
            wl::DestroyWindow(m_window);
        // Cleared so that a later RegisterTimer makes a new window.
        m_window = nullptr;
    }
    for (EventRecord& record : handlers)
        m_guard.Release([&] { record.handler.Reset(); });
    for (TimerRecord& record : timers)
        m_guard.Release([&] { record.handler.Reset(); });
}

wl::LRESULT CVST3RunLoop::TimerProcedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam,
                                         wl::LPARAM lParam)
{
    if (message == wl::WM_TIMER)
    {
        if (auto* runLoop = static_cast<CVST3RunLoop*>(wl::GetProp(hwnd, kRunLoopProperty)))
            runLoop->OnTimer(wParam);
        return 0;
    }
    return wl::DefWindowProc(hwnd, message, wParam, lParam);
}

void CVST3RunLoop::OnFd(int fd)
{
    auto found =
        std::find_if(m_handlers.begin(), m_handlers.end(), [&](const EventRecord& r) { return r.fd == fd; });
    if (found == m_handlers.end())
        return;
    // Held for the call: the handler may unregister itself.
    TVST3Ptr<IEventHandler> handler = found->handler;
    m_guard.Run([&] { handler->onFDIsSet(fd); });
    // This may be the last reference if the handler unregistered itself, so it is dropped under
    // the guard too. The iterator may be invalid after the call and is not used again.
    m_guard.Release([&] { handler.Reset(); });
}

void CVST3RunLoop::OnTimer(wl::UINT_PTR id)
{
    auto found =
        std::find_if(m_timers.begin(), m_timers.end(), [&](const TimerRecord& r) { return r.id == id; });
    if (found == m_timers.end())
        return;
    // A second reference, as in OnFd: onTimer may unregister the handler and so drop the one in
    // the list.
    TVST3Ptr<ITimerHandler> handler = found->handler;
    m_guard.Run([&] { handler->onTimer(); });
    m_guard.Release([&] { handler.Reset(); });
}
} // namespace Orvik::Audio::VST3Host
