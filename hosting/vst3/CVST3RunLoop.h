#pragma once

#include "hosting/vst3/TVST3Ptr.h"
#include "hosting/vst3/abi/IRunLoop.h"
#include "windowing/core/Types.h"

#include <cstddef>
#include <vector>

namespace Orvik::Audio::VST3Host
{
class CVST3Guard;

// The descriptor and timer handlers a hosted VST 3 view registers: each
// handler is held (one reference) while registered and called on the GUI
// thread, descriptors through the layer's fd watches and timers through
// layer timers of a message-only window. Never called after it is removed,
// also for a call already pending. At most kMaxRegistrations of each kind.
// GUI thread only.
class CVST3RunLoop
{
public:
    static constexpr std::size_t kMaxRegistrations = 64;

    explicit CVST3RunLoop(CVST3Guard& guard) : m_guard(guard) {}
    // Removes what is left.
    ~CVST3RunLoop();
    CVST3RunLoop(const CVST3RunLoop&) = delete;
    CVST3RunLoop& operator=(const CVST3RunLoop&) = delete;

    // kInvalidArgument for a null handler, a negative descriptor or one
    // already watched, or a timer of 0 ms; kOutOfMemory beyond the bound.
    OrvikExt::VST3::tresult RegisterEventHandler(OrvikExt::VST3::Linux::IEventHandler* handler, int fd);
    OrvikExt::VST3::tresult RegisterTimer(OrvikExt::VST3::Linux::ITimerHandler* handler,
                                          OrvikExt::VST3::uint64 milliseconds);
    // Removes every registration of the handler; kResultFalse when it had none.
    OrvikExt::VST3::tresult UnregisterEventHandler(OrvikExt::VST3::Linux::IEventHandler* handler);
    OrvikExt::VST3::tresult UnregisterTimer(OrvikExt::VST3::Linux::ITimerHandler* handler);
    // Removes every registration, for a plug-in that forgot its own.
    void RemoveAll();

    std::size_t GetEventHandlerCount() const { return m_handlers.size(); }
    std::size_t GetTimerCount() const { return m_timers.size(); }

private:
    struct EventRecord
    {
        TVST3Ptr<OrvikExt::VST3::Linux::IEventHandler> handler;
        int fd;
        int watch;
    };
    struct TimerRecord
    {
        TVST3Ptr<OrvikExt::VST3::Linux::ITimerHandler> handler;
        wl::UINT_PTR id;
    };

    static wl::LRESULT TimerProcedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam);
    void OnFd(int fd);
    void OnTimer(wl::UINT_PTR id);

    CVST3Guard& m_guard;
    std::vector<EventRecord> m_handlers;
    std::vector<TimerRecord> m_timers;
    // Receives the timers; made with the first one.
    wl::HWND m_window = nullptr;
    wl::UINT_PTR m_lastTimerID = 0;
};
} // namespace Orvik::Audio::VST3Host
