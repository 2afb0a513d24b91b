#pragma once

#include <condition_variable>
#include <mutex>

namespace Orvik::System
{
// An automatic-reset event: each Set is consumed by exactly one successful
// Wait.
class CWaitableEvent
{
public:
    explicit CWaitableEvent(bool initialState);
    CWaitableEvent(const CWaitableEvent&) = delete;
    CWaitableEvent& operator=(const CWaitableEvent&) = delete;
    virtual ~CWaitableEvent() = default;

    // Sets the state and wakes one waiter.
    bool Set();
    // As CEvent::Wait, but a wait that returns true clears the state; a
    // timeout of 0 polls.
    bool Wait(int milliseconds);

private:
    std::condition_variable m_condition;
    std::mutex m_mutex;
    bool m_state;
};
} // namespace Orvik::System
