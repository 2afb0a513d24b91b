/*
 * Runs a stopwatch against a clock that the test moves by hand, which makes the expected ticks
 * exact, and then against the system's monotonic clock. The watch measures the cost of a clock
 * read when it is constructed and takes it off each elapsed value, so the step and overhead
 * settings in force at construction matter later.
 */
#include "system/CPreciseCPUWatch.h"

#include "system/platform/CMonotonicClock.h"
#include "testsupport/CManualClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

namespace Orvik::System
{
namespace
{
using TestSupport::CManualClock;

// A tick is a millisecond.
constexpr std::int64_t kFrequency = 1000;

TEST(PreciseCPUWatchTiming, NewWatchReadsZeroAndIsStopped)
{
    CManualClock clock(kFrequency);
    CPreciseCPUWatch watch(clock);
    clock.Advance(500);
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.GetElapsedTicks(), 0);
    EXPECT_EQ(watch.GetElapsedMilliseconds(), 0.0);
}

TEST(PreciseCPUWatchTiming, ElapsedFollowsTheClockWhileRunningAndFreezesAtStop)
{
    CManualClock clock(kFrequency);
    CPreciseCPUWatch watch(clock);
    watch.Start();
    clock.Advance(250);
    EXPECT_TRUE(watch.IsRunning());
    EXPECT_EQ(watch.GetElapsedTicks(), 250);
    EXPECT_DOUBLE_EQ(watch.GetElapsedMilliseconds(), 250.0);
    clock.Advance(50);
    watch.Stop();
    clock.Advance(1000);
    // The 250 and 50 ticks before the stop add up to 300; the 1000 after it do not count.
    EXPECT_EQ(watch.GetElapsedTicks(), 300);
    watch.Stop();
    EXPECT_EQ(watch.GetElapsedTicks(), 300) << "a second stop keeps the first";
}

TEST(PreciseCPUWatchTiming, TheCostOfOneReadIsTakenOffAndNeverMakesTimeNegative)
{
    CManualClock clock(kFrequency);
    // With a step of 3 the constructor measures an overhead of 3. Setting the step back to 0 keeps
    // later reads from moving the clock, so 0 - 3 is clamped to 0 and 10 - 3 gives 7.
    clock.SetStep(3);
    CPreciseCPUWatch watch(clock);
    clock.SetStep(0);
    watch.Start();
    EXPECT_EQ(watch.GetElapsedTicks(), 0) << "less than one read's cost counts as 0";
    clock.Advance(10);
    EXPECT_EQ(watch.GetElapsedTicks(), 7);
}

TEST(PreciseCPUWatchTiming, ResetStopsTheWatchAtZero)
{
    CManualClock clock(kFrequency);
    CPreciseCPUWatch watch(clock);
    watch.Start();
    clock.Advance(40);
    watch.Reset();
    clock.Advance(40);
    EXPECT_FALSE(watch.IsRunning());
    EXPECT_EQ(watch.GetElapsedTicks(), 0);
    watch.Start();
    clock.Advance(5);
    // Neither the 40 ticks before the reset nor the 40 after it may show up here.
    EXPECT_EQ(watch.GetElapsedTicks(), 5);
}

TEST(PreciseCPUWatchTiming, TheDefaultClockIsMonotonicInNanoseconds)
{
    const CMonotonicClock& clock = CMonotonicClock::GetInstance();
    EXPECT_EQ(clock.GetFrequency(), 1000000000);
    const std::int64_t first = clock.GetTicks();
    EXPECT_LE(first, clock.GetTicks());

    CPreciseCPUWatch watch;
    EXPECT_EQ(watch.GetFrequency(), 1000000000);
    watch.Start();
    // Taken after Start, so the busy wait puts at least 1000000 ticks, one millisecond, between
    // the start and stop counts.
    const std::int64_t target = clock.GetTicks() + 1000000;
    while (clock.GetTicks() < target)
    {
    }
    watch.Stop();
    // The overhead is measured once at construction, where a busy machine
    // may interrupt it; the counts themselves span the millisecond.
    const std::int64_t span = watch.GetStopCount() - watch.GetStartCount();
    EXPECT_GE(span, 1000000);
    // The real overhead differs from run to run, so the expected value is built from the watch's
    // own counts, with the same floor of 0.
    EXPECT_EQ(watch.GetElapsedTicks(), std::max<std::int64_t>(0, span - watch.GetOverhead()));
}
} // namespace
} // namespace Orvik::System
