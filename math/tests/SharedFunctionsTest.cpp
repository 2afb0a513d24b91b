/*
 * Checks the accessors that return shared instances of library functions: that they give one
 * address to all callers, also when 16 threads ask together, and that the instances match their
 * table entries. The tests walk the two library class tables, where an entry without an accessor
 * has a null shared pointer and is skipped. CallEveryAccessor collects the addresses for the
 * thread test and makes the first calls ahead of the allocation test.
 */
#include "math/tests/LibraryClasses.h"

#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace Orvik::Math;
using Orvik::Math::Testing::kOneVariableClasses;
using Orvik::Math::Testing::kTwoVariableClasses;

// Every accessor, one-variable ones first, as the addresses they return.
std::vector<const void*> CallEveryAccessor()
{
    std::vector<const void*> instances;
    for (const auto& entry : kOneVariableClasses)
    {
        if (entry.shared != nullptr)
        {
            instances.push_back(&entry.shared());
        }
    }
    for (const auto& entry : kTwoVariableClasses)
    {
        if (entry.shared != nullptr)
        {
            instances.push_back(&entry.shared());
        }
    }
    // GetAverageFunction is called apart from the tables and brings the list to 46 + 1 = 47
    // addresses. The order is fixed, so two lists can be compared element by element.
    instances.push_back(&GetAverageFunction());
    return instances;
}

// First in this file so that, run alone, it makes the first call of every
// accessor from 16 threads at once.
TEST(SharedInstancesConcurrency, SixteenThreadsCallingEveryAccessorFirstGetTheSameInstances)
{
    constexpr int threadCount = 16;
    // Holds each thread back until all 16 have arrived, so that their calls overlap.
    std::latch start(threadCount);
    // Sized before the threads start and not resized while they run. Each thread writes its own
    // element, so no lock is needed.
    std::vector<std::vector<const void*>> seen(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i)
    {
        threads.emplace_back(
            [&start, &seen, i]
            {
                start.arrive_and_wait();
                seen[i] = CallEveryAccessor();
            });
    }
    for (auto& thread : threads)
    {
        // The lists may be read only after the joins, which make the threads' writes visible here.
        thread.join();
    }
    ASSERT_EQ(seen[0].size(), 47u);
    for (int i = 1; i < threadCount; ++i)
    {
        EXPECT_EQ(seen[i], seen[0]) << "thread " << i;
    }
}

TEST(SharedInstances, FortySixClassesHaveOneInstanceOfTheirOwnClass)
{
    int count = 0;
    for (const auto& entry : kOneVariableClasses)
    {
        if (entry.shared != nullptr)
        {
            ++count;
            const IFunction& instance = entry.shared();
            EXPECT_EQ(&instance, &entry.shared()) << entry.name;
            EXPECT_STREQ(instance.GetTypeId(), entry.classId);
            // An exact comparison: the object must return the same double as the plain function in
            // its table entry.
            EXPECT_EQ(instance.Evaluate(0.75), entry.function(0.75)) << entry.name;
        }
    }
    for (const auto& entry : kTwoVariableClasses)
    {
        if (entry.shared != nullptr)
        {
            ++count;
            const IBinaryFunction& instance = entry.shared();
            EXPECT_EQ(&instance, &entry.shared()) << entry.name;
            EXPECT_STREQ(instance.GetTypeId(), entry.classId);
            EXPECT_EQ(instance.Evaluate(0.75, 2.0), entry.function(0.75, 2.0)) << entry.name;
        }
    }
    EXPECT_EQ(count, 46);
    // Both accessors must lead to one object, seen through two interfaces.
    EXPECT_EQ(&GetAverageFunction(), &GetAverageBinaryFunction());
}

TEST(SharedInstances, OutliveTheClonesTheirUsersMadeAndDropped)
{
    const IFunction& identity = GetIdentityFunction();
    // A clone belongs to the caller, and deleting it must leave the shared instance usable and at
    // the same address.
    delete identity.Clone();
    const IBinaryFunction& average = GetAverageBinaryFunction();
    delete average.Clone();
    EXPECT_EQ(GetIdentityFunction().Evaluate(4.0), 4.0);
    EXPECT_EQ(GetAverageBinaryFunction().Evaluate(1.0, 2.0), 1.5);
    EXPECT_EQ(&GetIdentityFunction(), &identity);
}

TEST(LibraryEvaluationAllocations, EvaluatingLibraryFunctionsAllocatesNothing)
{
    std::vector<std::unique_ptr<IFunction>> curves;
    std::vector<std::unique_ptr<IBinaryFunction>> surfaces;
    for (const auto& entry : kOneVariableClasses)
    {
        curves.emplace_back(entry.make());
    }
    for (const auto& entry : kTwoVariableClasses)
    {
        surfaces.emplace_back(entry.make());
    }
    // A first call may have to build its instance. Making those calls here keeps such allocations
    // out of the count.
    CallEveryAccessor();
    // The results are kept so that no evaluation can be left out.
    std::vector<double> results(128);
    // The results vector already has its 128 elements, so storing through this index does not
    // allocate during the count.
    std::size_t next = 0;
    const std::size_t allocations = Orvik::TestSupport::CAllocationCounter::CountDuring(
        [&]
        {
            for (const auto& curve : curves)
            {
                results[next++] = curve->Evaluate(0.3);
            }
            for (const auto& surface : surfaces)
            {
                results[next++] = surface->Evaluate(0.3, 2.0);
            }
            for (const auto& entry : kOneVariableClasses)
            {
                if (entry.shared != nullptr)
                {
                    results[next++] = entry.shared().Evaluate(-0.3);
                }
            }
            for (const auto& entry : kTwoVariableClasses)
            {
                if (entry.shared != nullptr)
                {
                    results[next++] = entry.shared().Evaluate(-0.3, 5.0);
                }
            }
        });
    EXPECT_EQ(allocations, 0u);
    // The objects made above give 53 results and the shared instances 46, together 99, which fits
    // in the 128 elements. The total also proves that no loop was skipped.
    EXPECT_EQ(next, 99u);
}
} // namespace
