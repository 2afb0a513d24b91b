/*
 * Checks reference-counted items that own an object or a text, and the smart pointer that holds a
 * reference to one. A new item starts with a count of one, AddRef and Release move it, and the
 * release that reaches zero deletes the item and with it what it holds. CValue reports its
 * destruction through a counter that lives in the test, so deletion can be seen after the object
 * is gone. The concurrency tests start their threads together through a latch and read the results
 * after joining.
 */
#include "foundation/core/RefCountItem.h"
#include "foundation/core/CCharString.h"
#include "foundation/core/MTRefCountItem.h"
#include "foundation/core/OwnedPtr.h"
#include "foundation/core/RefCountItemPtr.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

using namespace Orvik::Core;

namespace
{
class IValue
{
public:
    virtual int GetValue() const = 0;
    virtual ~IValue() = default;
};

// Counts its destructions in a counter owned by the test.
class CValue : public IValue
{
public:
    CValue(int value, std::atomic<int>* destructions) : m_value(value), m_destructions(destructions) {}
    ~CValue() override { m_destructions->fetch_add(1); }
    int GetValue() const override { return m_value; }

private:
    int m_value;
    std::atomic<int>* m_destructions;
};

using SharedValue = MTRefCountItem<const IValue&, OwnedPtr<IValue>>;
constexpr int ThreadCount = 16;
} // namespace

TEST(RefCountItem, LastReleaseDeletesTheItemAndItsObject)
{
    std::atomic<int> destructions = 0;
    // The item owns the CValue through OwnedPtr; the first count belongs to this raw pointer and
    // must be released by hand.
    IRefCountItem<IValue*>* item = new RefCountItem<IValue*, OwnedPtr<IValue>>(new CValue(5, &destructions));
    EXPECT_EQ(1, item->GetRefCount());
    EXPECT_EQ(5, item->Get()->GetValue());
    EXPECT_EQ(5, (*item)->GetValue());
    item->AddRef();
    EXPECT_EQ(2, item->GetRefCount());
    item->Release();
    EXPECT_EQ(0, destructions);
    item->Release();
    EXPECT_EQ(1, destructions);
}

TEST(RefCountItem, ReferenceItemGivesTheObjectThroughEveryAccessor)
{
    std::atomic<int> destructions = 0;
    IRefCountItem<const IValue&>* item = new SharedValue(new CValue(8, &destructions));
    const IValue& value = *item;
    EXPECT_EQ(8, value.GetValue());
    EXPECT_EQ(8, item->Get().GetValue());
    EXPECT_EQ(8, (*item)->GetValue());
    EXPECT_EQ(8, (**item).GetValue());
    item->Release();
    EXPECT_EQ(1, destructions);
}

TEST(RefCountItemPtr, HoldsOneReferenceThroughCopiesAndReassignment)
{
    std::atomic<int> destructions = 0;
    IRefCountItem<const IValue&>* item = new SharedValue(new CValue(1, &destructions));
    {
        // Adds its own reference to the one from new. After the Release, first alone keeps the
        // item alive, and the raw pointer is usable only as long as a smart pointer holds it.
        RefCountItemPtr<const IValue&> first(item);
        EXPECT_EQ(2, item->GetRefCount());
        item->Release();
        RefCountItemPtr<const IValue&> copy(first);
        EXPECT_EQ(2, item->GetRefCount());
        copy = first;
        // same refers to copy, so this is a self-assignment: the count must stay 2, one for first
        // and one for copy.
        const RefCountItemPtr<const IValue&>& same = copy;
        copy = same;
        EXPECT_EQ(2, item->GetRefCount()) << "storing the held item again keeps its count";
        // A move hands the reference over: copy becomes null and the count stays 2, now for first
        // and moved.
        RefCountItemPtr<const IValue&> moved(std::move(copy));
        EXPECT_EQ(nullptr, copy.Get());
        EXPECT_EQ(2, item->GetRefCount());
        moved = nullptr;
        EXPECT_FALSE(moved);
        EXPECT_EQ(1, item->GetRefCount());
        EXPECT_EQ(0, destructions);
    }
    EXPECT_EQ(1, destructions);
}

// Every item starts with one reference per thread; each thread releases each
// item once, in the same order, so the last releases race on every item.
TEST(MTRefCountItemConcurrency, ReleasedFromSixteenThreadsIsDeletedExactlyOnce)
{
    constexpr int ItemCount = 500;
    // Sized once up front, because the objects keep pointers into it and atomics cannot be moved.
    std::vector<std::atomic<int>> destructions(ItemCount);
    std::vector<IRefCountItem<const IValue&>*> items;
    for (int i = 0; i < ItemCount; ++i)
    {
        items.push_back(new SharedValue(new CValue(i, &destructions[i])));
        // Starts at 1 because creation already gave the first reference: 1 + 15 = 16.
        for (int r = 1; r < ThreadCount; ++r)
        {
            items.back()->AddRef();
        }
        ASSERT_EQ(ThreadCount, items.back()->GetRefCount());
    }

    std::latch start(ThreadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < ThreadCount; ++t)
    {
        threads.emplace_back(
            [&]
            {
                // Holds each thread back until all 16 have arrived, so that the releases overlap.
                start.arrive_and_wait();
                for (IRefCountItem<const IValue&>* item : items)
                {
                    item->Release();
                }
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    for (int i = 0; i < ItemCount; ++i)
    {
        EXPECT_EQ(1, destructions[i].load()) << "item " << i;
    }
}

// Threads that still hold their own reference add and release more of them
// concurrently: the item must stay alive until the last own reference goes.
TEST(MTRefCountItemConcurrency, ConcurrentAddRefAndReleaseDeleteExactlyOnceAtTheEnd)
{
    std::atomic<int> destructions = 0;
    IRefCountItem<const IValue&>* item = new SharedValue(new CValue(42, &destructions));
    for (int r = 1; r < ThreadCount; ++r)
    {
        item->AddRef();
    }
    std::atomic<int> wrongReads = 0;
    std::latch start(ThreadCount);
    std::vector<std::thread> threads;
    for (int t = 0; t < ThreadCount; ++t)
    {
        threads.emplace_back(
            [&]
            {
                start.arrive_and_wait();
                for (int i = 0; i < 2000; ++i)
                {
                    // A temporary reference on top of the thread's own, dropped at the end of each
                    // pass. The threads make 16 * 2000 = 32000 such pairs, and the count must not
                    // reach zero during them.
                    RefCountItemPtr<const IValue&> copy(item);
                    if (copy->Get().GetValue() != 42 || destructions.load() != 0)
                    {
                        wrongReads.fetch_add(1);
                    }
                }
                // Gives up the thread's own reference; the last release deletes the item.
                item->Release();
            });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(0, wrongReads.load());
    EXPECT_EQ(1, destructions.load());
}

TEST(StringRefCountItem, KeepsItsTextAfterTheSourceStringChangesOrDies)
{
    IRefCountItem<const char*>* item = nullptr;
    {
        CCharString source("impulse.wav");
        // The item holds a CCharString of its own, so its text does not depend on source.
        item = new MTRefCountItem<const char*, CCharString>(source.GetCString());
        source = "changed";
        EXPECT_STREQ("impulse.wav", item->Get());
    }
    EXPECT_STREQ("impulse.wav", item->Get());
    EXPECT_STREQ("impulse.wav", static_cast<const char*>(*item));
    item->Release();

    // Null is stored as empty text, so Get does not return null.
    IRefCountItem<const char*>* empty = new MTRefCountItem<const char*, CCharString>(nullptr);
    EXPECT_STREQ("", empty->Get());
    empty->Release();
}
