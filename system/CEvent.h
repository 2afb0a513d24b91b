#pragma once

#include <condition_variable>
#include <mutex>

namespace Orvik::System
{
// A manual-reset event: once set it stays set, and every waiter passes, until
// Reset.
class CEvent
{
public:
    explicit CEvent(bool initialState);
    CEvent(const CEvent&) = delete;
    CEvent& operator=(const CEvent&) = delete;
    virtual ~CEvent() = default;

    // Sets the state and wakes every waiter.
    bool Set();
    bool Reset();
    // A set state gives true at once; a negative timeout waits until it is
    // set; otherwise waits until it is set or the timeout passes and returns
    // the state then. The state stays set.
    bool Wait(int milliseconds);

private:
    std::condition_variable m_condition;
    std::mutex m_mutex;
    bool m_state;
};
} // namespace Orvik::System
