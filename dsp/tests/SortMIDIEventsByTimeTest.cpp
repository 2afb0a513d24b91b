/*
 * Checks an in-place sort of MIDI events by time against std::stable_sort. RandomEvents numbers
 * the events in their data bytes, so SameOrder can tell whether events with equal times kept their
 * order. ExpectSortedLikeStableSort also requires that the sort allocates no memory.
 */
#include "dsp/SortMIDIEventsByTime.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
using namespace Orvik::Audio::MIDI;
using Orvik::TestSupport::CAllocationCounter;

// count events whose times repeat often; data byte 1 and 2 number them in
// sending order, so that a result shows whether equal times kept it.
std::vector<CMIDIEvent> RandomEvents(std::mt19937& random, int count, int distinctTimes)
{
    // The maximum keeps the upper bound from falling below the lower one, which the distribution
    // does not allow.
    std::uniform_int_distribution<int> time(0, std::max(distinctTimes - 1, 0));
    std::vector<CMIDIEvent> events(count);
    for (int i = 0; i < count; ++i)
    {
        events[i].data[0] = 0x90;
        // Splits the index into seven low bits and the rest: event 300 gets 44 and 2. This stays
        // unique up to 32767, well above the 4000 events used here.
        events[i].data[1] = static_cast<unsigned char>(i & 0x7F);
        events[i].data[2] = static_cast<unsigned char>(i >> 7);
        events[i].time = time(random) * 0.5;
    }
    return events;
}

::testing::AssertionResult SameOrder(const std::vector<CMIDIEvent>& actual,
                                     const std::vector<CMIDIEvent>& expected)
{
    // Relies on expected being at least as long as actual; the caller sorts a copy, so the lengths
    // match.
    for (std::size_t i = 0; i < actual.size(); ++i)
    {
        if (actual[i].time != expected[i].time || actual[i].data[1] != expected[i].data[1] ||
            actual[i].data[2] != expected[i].data[2])
        {
            return ::testing::AssertionFailure() << "position " << i << " of " << actual.size();
        }
    }
    return ::testing::AssertionSuccess();
}

void ExpectSortedLikeStableSort(std::vector<CMIDIEvent> events)
{
    std::vector<CMIDIEvent> expected = events;
    std::stable_sort(expected.begin(), expected.end(), CompareMIDIEventTimes);
    // Only the sort runs inside the count; the copy for the expected result was made before.
    const std::size_t allocations = CAllocationCounter::CountDuring(
        [&] { SortMIDIEventsByTime(events.data(), static_cast<int>(events.size())); });
    EXPECT_EQ(allocations, 0u);
    EXPECT_TRUE(SameOrder(events, expected));
}

TEST(SortMIDIEventsByTime, MatchesAStableSortOnRandomArraysWithRepeatedTimes)
{
    std::mt19937 random(1234);
    // Steps of one up to 16, then growing steps, so short arrays are covered densely, including
    // the empty one.
    for (int count = 0; count <= 600; count += 1 + count / 16)
    {
        // With a single distinct time the result must equal the input.
        for (const int distinct : {1, 3, 40, 1000})
        {
            ExpectSortedLikeStableSort(RandomEvents(random, count, distinct));
        }
    }
}

TEST(SortMIDIEventsByTime, EveryCacheSizeAndMergesLargerThanTheCacheStayStable)
{
    std::mt19937 random(99);
    for (const int count : {63, 64, 255, 256, 511, 512, 1500, 4000})
    {
        ExpectSortedLikeStableSort(RandomEvents(random, count, 50));
        // So many possible times make ties rare, giving a nearly strict descending order.
        std::vector<CMIDIEvent> descending = RandomEvents(random, count, 1 << 20);
        std::sort(descending.begin(), descending.end(),
                  [](const CMIDIEvent& a, const CMIDIEvent& b) { return a.time > b.time; });
        ExpectSortedLikeStableSort(descending);
    }
}

TEST(SortMIDIEventsByTime, DoesNothingWithoutEvents)
{
    // A null array must be left unread even with a positive count.
    SortMIDIEventsByTime(nullptr, 5);
    CMIDIEvent one;
    one.time = 3;
    SortMIDIEventsByTime(&one, 0);
    SortMIDIEventsByTime(&one, -1);
    EXPECT_EQ(one.time, 3);
}
} // namespace
