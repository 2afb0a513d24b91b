#pragma once

#include "system/IPreciseClock.h"

namespace Orvik::System
{
// The system's monotonic clock (CLOCK_MONOTONIC) in nanoseconds. Reading it
// neither allocates nor blocks, so the audio thread may use it.
class CMonotonicClock : public IPreciseClock
{
public:
    std::int64_t GetTicks() const override;
    std::int64_t GetFrequency() const override { return 1000000000; }

    // The process-wide instance that stopwatches use by default.
    static const CMonotonicClock& GetInstance();
};
} // namespace Orvik::System
