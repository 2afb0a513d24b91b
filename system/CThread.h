#pragma once

#include <atomic>
#include <memory>

namespace Orvik::System
{
class CThreadHandle;

// A thread that runs one procedure with the user pointer, at a priority chosen
// on a scale from 0 (idle) to 1 (time critical). Destroying the object neither
// stops nor waits for the thread; owners that must know the thread is gone
// call Wait(-1), which joins it. There is no way to kill a running thread.
class CThread
{
public:
    // The procedure's result is the thread's exit code; without a procedure the
    // thread ends at once.
    using Procedure = bool (*)(void* user);

    // Results of Wait.
    static constexpr unsigned kWaitEnded = 0;
    static constexpr unsigned kWaitTimeout = 258;
    static constexpr unsigned kWaitFailed = 0xFFFFFFFFu;

    // With start true the thread starts at once with the default priority.
    CThread(Procedure procedure, void* user, bool start);
    CThread(const CThread&) = delete;
    CThread& operator=(const CThread&) = delete;

    // Starts a new thread; a previous one is let go, not stopped. A priority of
    // 0 or more is applied (silently left as it is when the system refuses),
    // a negative one keeps the default. Returns whether the thread started.
    virtual bool Start(float priority);
    // Waits for the thread to end (-1 = forever): kWaitEnded, kWaitTimeout, or
    // kWaitFailed when never started or called on the thread itself.
    virtual unsigned Wait(int milliseconds);
    // 0 until started.
    virtual unsigned GetThreadId() const;
    // True on the thread of a started object.
    virtual bool IsCurrentThread() const;
    virtual ~CThread();

private:
    Procedure m_procedure;
    void* m_user;
    std::shared_ptr<CThreadHandle> m_handle;
    std::atomic<unsigned> m_threadId{0};
};
} // namespace Orvik::System
