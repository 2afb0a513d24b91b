#pragma once

#include "system/platform/ThreadPriority.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace Orvik::System
{
// How a wait for a thread ended.
enum class EThreadWaitResult
{
    Ended,    // the thread has finished and has been joined
    TimedOut, // it still runs
    Refused   // a thread cannot wait for itself
};

// One started thread, shared by its thread object, by whoever waits for it and
// by the thread itself. Waiting joins the thread, so nothing of it runs after
// a successful wait; a thread nobody waits for is detached.
class CThreadHandle
{
    struct Private
    {
    };

public:
    explicit CThreadHandle(Private) {}
    CThreadHandle(const CThreadHandle&) = delete;
    CThreadHandle& operator=(const CThreadHandle&) = delete;
    ~CThreadHandle();

    // Starts a thread that applies the priority level to itself and then runs
    // the body. The thread's identifier is stored into threadId on the calling
    // thread before the body begins. Null when no thread could be created.
    static std::shared_ptr<CThreadHandle> Start(std::function<void()> body, EThreadPriorityLevel level,
                                                std::atomic<unsigned>& threadId);

    // Waits for the thread to end (forever for a negative timeout) and joins it.
    EThreadWaitResult Wait(int milliseconds);
    // Lets the thread run on unjoined, unless a wait is joining it already.
    void Detach();

private:
    void Run(const std::function<void()>& body, EThreadPriorityLevel level);

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_condition;
    unsigned m_threadId = 0;
    bool m_idKnown = false;
    bool m_released = false;
    bool m_finished = false;
    bool m_joining = false;
    bool m_joined = false;
    bool m_detached = false;
};

// The handle of a running or unjoined thread started through CThreadHandle,
// by identifier; null when there is none.
std::shared_ptr<CThreadHandle> FindThreadHandle(unsigned threadId);
} // namespace Orvik::System
