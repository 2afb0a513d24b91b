/*
 * Pins down how Array grows, cuts and copies its storage, and how the counted flag decides which
 * elements survive a reallocation. The allocator test passes in an allocator that logs to a record
 * outside the arrays, so frees can still be checked after the array that made them is gone. Growth
 * by SetCount is expected to be exact, with no spare capacity.
 */
#include "foundation/core/Array.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace
{
using Orvik::Core::Array;
using Orvik::Core::IArrayAllocator;

struct SRecord
{
    int id;
    float value;
};

// Records what its allocators do; clones share the record.
struct SAllocatorLog
{
    int liveAllocators = 0;
    int allocations = 0;
    std::vector<std::size_t> freedSizes;
};

class CLoggingAllocator : public IArrayAllocator
{
public:
    // The log is held by reference, so it must outlive the allocator and its clones.
    explicit CLoggingAllocator(SAllocatorLog& log) : m_log(log) { ++m_log.liveAllocators; }
    ~CLoggingAllocator() override { --m_log.liveAllocators; }

    void* Allocate(std::size_t size) override
    {
        ++m_log.allocations;
        return std::malloc(size);
    }
    void Free(void* pointer, std::size_t size) override
    {
        m_log.freedSizes.push_back(size);
        std::free(pointer);
    }
    // The caller owns the clone; the live count drops again only when that owner deletes it.
    IArrayAllocator* Clone() const override { return new CLoggingAllocator(m_log); }

private:
    SAllocatorLog& m_log;
};

TEST(ArrayCount, GrowingBeyondTheCapacityZeroFillsTheNewElements)
{
    Array<int> array;
    EXPECT_EQ(array.GetCapacity(), 0);
    EXPECT_EQ(array.GetData(), nullptr);
    EXPECT_TRUE(array.IsCounted());
    array.SetCount(3);
    array.SetCount(2);
    EXPECT_EQ(array.GetCapacity(), 3);
    array[0] = 10;
    array[1] = 11;
    // This slot lies beyond the count of 2 but within the capacity. The growth below must not
    // carry the 12 over, hence the zero at index 2.
    array[2] = 12;
    array.SetCount(5);
    EXPECT_EQ(array.GetCount(), 5);
    EXPECT_EQ(array.GetCapacity(), 5);
    EXPECT_EQ(std::vector<int>(array.GetData(), array.GetData() + 5), (std::vector<int>{10, 11, 0, 0, 0}));
}

TEST(ArrayCount, ResizeFillsWithTheValueAndSetCapacityCutsTheCount)
{
    Array<SRecord> array;
    array.Resize(2, SRecord{7, 0.5f});
    EXPECT_EQ(array[1].id, 7);
    // The result is the count from before the call, which is why the cut to capacity 1 below
    // returns 2 as well.
    EXPECT_EQ(array.SetCapacity(8), 2);
    EXPECT_EQ(array.GetCapacity(), 8);
    EXPECT_EQ(array[1].value, 0.5f);
    EXPECT_EQ(array.SetCapacity(1), 2);
    EXPECT_EQ(array.GetCapacity(), 1);
    EXPECT_EQ(array.GetCount(), 1);
    EXPECT_EQ(array[0].id, 7);
    array.SetCapacity(0);
    EXPECT_EQ(array.GetData(), nullptr);
}

TEST(ArrayCount, WithoutTheCountedFlagAllCapacityElementsAreLive)
{
    Array<int> array;
    array.SetCount(4);
    array.SetCount(1);
    array.SetCounted(false);
    for (int i = 0; i < 4; ++i)
    {
        array[i] = i + 1;
    }
    array.SetCount(3);
    EXPECT_EQ(array[2], 3);
    // The fill starts at the old capacity of 4, not at the count of 3, so the 4 in the last old
    // slot survives.
    array.Resize(6, 9);
    EXPECT_EQ(std::vector<int>(array.GetData(), array.GetData() + 6), (std::vector<int>{1, 2, 3, 4, 9, 9}));
}

TEST(ArrayAdapters, CountAndDataAreReadThroughTheirAddresses)
{
    Array<int> array;
    // Both addresses are taken while the array is empty and must stay valid when SetCount
    // allocates later.
    const int* count = array.GetCountAddress();
    void* const* data = array.GetDataAddress();
    array.SetCount(6);
    array[5] = 42;
    EXPECT_EQ(*count, 6);
    EXPECT_EQ(static_cast<int*>(*data)[5], 42);

    const Array<int> copy(array);
    EXPECT_EQ(*copy.GetCountAddress(), 6);
    EXPECT_EQ(*copy.GetDataAddress(), copy.GetData());
    EXPECT_EQ(copy[5], 42);
}

TEST(ArrayAllocators, ACopyUsesACloneOfThePrototype)
{
    SAllocatorLog log;
    {
        CLoggingAllocator prototype(log);
        Array<int> source;
        source.SetCount(3);
        source[2] = 5;
        {
            Array<int> copy(source, &prototype);
            // The prototype itself and the copy's clone.
            EXPECT_EQ(log.liveAllocators, 2);
            EXPECT_EQ(copy.GetCapacity(), 3);
            EXPECT_EQ(copy[2], 5);
            copy.SetCount(4);
            // One allocation for the three copied elements and one for growing to four; the source
            // does not use this log.
            EXPECT_EQ(log.allocations, 2);
            EXPECT_EQ(log.freedSizes, (std::vector<std::size_t>{3 * sizeof(int)}));
        }
        EXPECT_EQ(log.liveAllocators, 1);
        EXPECT_EQ(log.freedSizes, (std::vector<std::size_t>{3 * sizeof(int), 4 * sizeof(int)}));
    }
    EXPECT_EQ(log.liveAllocators, 0);
}
} // namespace
