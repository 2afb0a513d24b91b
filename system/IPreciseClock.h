#pragma once

#include <cstdint>

namespace Orvik::System
{
// A high-resolution counter: a tick count that only grows, and its ticks per
// second. Stopwatches and the message loop read time through it, so tests can
// drive them with a clock of their own.
class IPreciseClock
{
public:
    virtual std::int64_t GetTicks() const = 0;
    virtual std::int64_t GetFrequency() const = 0;
    virtual ~IPreciseClock() = default;
};
} // namespace Orvik::System
