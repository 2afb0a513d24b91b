#pragma once

#include <cstddef>
#include <utility>

namespace Orvik::TestSupport
{
// Counts the calls of the global operator new made by the calling thread
// while it is armed. Other threads, and the calling thread while disarmed,
// allocate without being counted.
class CAllocationCounter
{
public:
    static void Arm();
    static void Disarm();
    static std::size_t Count();

    // Runs the callable with the counter armed and returns the number of
    // allocations it made on this thread.
    template <class F>
    static std::size_t CountDuring(F&& f)
    {
        Arm();
        std::forward<F>(f)();
        Disarm();
        return Count();
    }
};
} // namespace Orvik::TestSupport
