#pragma once

#include <chrono>
#include <thread>

namespace Orvik::TestSupport
{
// Polls the condition every millisecond until it holds; false when it never
// did within 10 s, a watchdog for hangs rather than a measure of speed.
template <class F> bool WaitFor(F&& condition)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition())
    {
        if (std::chrono::steady_clock::now() > end)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
} // namespace Orvik::TestSupport
