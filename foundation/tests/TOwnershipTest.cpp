#include "foundation/core/TOwnership.h"
#include "foundation/core/CScopedLock.h"
#include "foundation/core/TOwnershipWithClone.h"
#include "foundation/coreutilities/TDestroyAdapter.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Orvik::Core::CScopedLock;
using Orvik::Core::ILock;
using Orvik::Core::IVoid;
using Orvik::Core::TOwnership;
using Orvik::Core::TOwnershipWithClone;
using Orvik::CoreUtilities::TDestroyAdapter;

namespace
{
class IShape
{
public:
    virtual int GetSides() const = 0;
    virtual IShape* Clone() const = 0;
    virtual ~IShape() = default;
};

// Counts its destructions in a counter owned by the test.
class CShape : public IShape
{
public:
    CShape(int sides, int* destructions) : m_sides(sides), m_destructions(destructions) {}
    ~CShape() override { ++*m_destructions; }
    int GetSides() const override { return m_sides; }
    IShape* Clone() const override { return new CShape(m_sides, m_destructions); }

private:
    int m_sides;
    int* m_destructions;
};

class CCountingLock : public ILock
{
public:
    void Lock() override { ++m_depth; }
    void Unlock() override { --m_depth; }
    int m_depth = 0;
};
} // namespace

TEST(OwnershipSet, KeepsTheSameObjectAndDeletesOnlyAReplacedOwnedOne)
{
    int destructions = 0;
    TOwnership<IShape> holder;
    EXPECT_EQ(nullptr, holder.Get());
    EXPECT_TRUE(holder.IsOwned());

    IShape* first = new CShape(3, &destructions);
    holder.Set(first, true);
    holder.Set(first, true);
    EXPECT_EQ(0, destructions) << "setting the held object again keeps it";
    EXPECT_EQ(3, holder->GetSides());

    CShape borrowed(4, &destructions);
    holder.Set(&borrowed, false);
    EXPECT_EQ(1, destructions) << "the owned object was replaced";
    EXPECT_FALSE(holder.IsOwned());

    holder.Set(new CShape(5, &destructions), true);
    EXPECT_EQ(1, destructions) << "a borrowed object is never deleted";

    holder.Set(nullptr, true);
    EXPECT_EQ(2, destructions);
}

TEST(OwnershipDestruction, DeletesAnOwnedObjectAndLeavesABorrowedOne)
{
    int destructions = 0;
    CShape borrowed(4, &destructions);
    {
        TOwnership<IShape> holder(&borrowed, false);
    }
    EXPECT_EQ(0, destructions);
    {
        TOwnership<IShape> holder(new CShape(3, &destructions), true);
    }
    EXPECT_EQ(1, destructions);
}

TEST(OwnershipDestruction, UntypedViewGivesTheHeldPointer)
{
    int destructions = 0;
    CShape shape(4, &destructions);
    TOwnership<const IShape> holder(&shape, false);
    IVoid& untyped = holder;
    const IVoid& constUntyped = holder;
    EXPECT_EQ(static_cast<const IShape*>(&shape), untyped.GetVoid());
    EXPECT_EQ(static_cast<const IShape*>(&shape), constUntyped.GetVoid());
}

TEST(OwnershipWithClone, CopyOwnsACloneInsteadOfSharing)
{
    int destructions = 0;
    {
        TOwnershipWithClone<const IShape> original(new CShape(6, &destructions), true);
        TOwnershipWithClone<const IShape> copy(original);
        ASSERT_NE(nullptr, copy.Get());
        EXPECT_NE(original.Get(), copy.Get());
        EXPECT_EQ(6, copy->GetSides());
        EXPECT_TRUE(copy.IsOwned());

        TOwnershipWithClone<const IShape> empty;
        TOwnershipWithClone<const IShape> emptyCopy(empty);
        EXPECT_EQ(nullptr, emptyCopy.Get());

        copy = empty;
        EXPECT_EQ(1, destructions) << "assignment deleted the clone it held";
        EXPECT_EQ(nullptr, copy.Get());
        copy = original;
        const TOwnershipWithClone<const IShape>& same = copy;
        copy = same;
        EXPECT_EQ(6, copy->GetSides());
    }
    EXPECT_EQ(3, destructions);
}

TEST(DestroyAdapter, DeletesTheAdaptedObject)
{
    int destructions = 0;
    Orvik::Core::IDestroy* adapter = new TDestroyAdapter<IShape>(new CShape(3, &destructions));
    delete adapter;
    EXPECT_EQ(1, destructions);
    {
        TDestroyAdapter<IShape> empty(nullptr);
    }
}

TEST(ScopedLock, UnlocksWhenTheScopeIsLeftNormallyOrByAnException)
{
    CCountingLock lock;
    {
        CScopedLock scope(lock);
        EXPECT_EQ(1, lock.m_depth);
    }
    EXPECT_EQ(0, lock.m_depth);
    EXPECT_THROW(
        {
            CScopedLock scope(lock);
            throw std::runtime_error("leave");
        },
        std::runtime_error);
    EXPECT_EQ(0, lock.m_depth);
}
