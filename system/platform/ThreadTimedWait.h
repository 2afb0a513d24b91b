#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace Orvik::System
{
// Waits on the condition, with its mutex held through the lock, until the
// state is set: forever for a negative timeout, otherwise until the deadline
// taken once on the monotonic clock (a timeout of 0 is a deadline already
// past). Returns the state at the end; spurious wake-ups only repeat the test.
inline bool WaitForStateSet(std::condition_variable& condition, std::unique_lock<std::mutex>& lock,
                            const bool& state, int milliseconds)
{
    if (milliseconds < 0)
    {
        condition.wait(lock, [&state] { return state; });
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    return condition.wait_until(lock, deadline, [&state] { return state; });
}
} // namespace Orvik::System
