/*
 * Checks the counter against known allocations, then compares two thread launches that differ only
 * in what the second thread allocates.
 */
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

using Orvik::TestSupport::CAllocationCounter;

TEST(AllocationCounter, CountsOnlyWhileArmedOnTheCallingThread)
{
    EXPECT_EQ(0u, CAllocationCounter::CountDuring([] {}));
    EXPECT_EQ(2u, CAllocationCounter::CountDuring([] {
                  auto a = std::make_unique<int>(1);
                  auto b = std::make_unique<double[]>(8);
              }));

    std::unique_ptr<int> unarmed = std::make_unique<int>(3);
    // Count still holds the 2 from the last armed run.
    EXPECT_EQ(2u, CAllocationCounter::Count()) << "allocations after Disarm are not counted";

    // How often starting a thread allocates depends on the library, so the result is compared with
    // a measured baseline, not a fixed number.
    std::size_t count = CAllocationCounter::CountDuring([] {
        std::thread other([] { std::vector<int> v(100); });
        other.join();
    });
    // Creating the thread allocates on this thread; the vector on the other does not count.
    std::size_t threadOnly = CAllocationCounter::CountDuring([] { std::thread([] {}).join(); });
    EXPECT_EQ(threadOnly, count);
}
