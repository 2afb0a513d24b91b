/*
 * Checks who deletes an object held by pointer, using shapes that add to a counter in the test
 * when they are destroyed. The holder tests replace, release and abandon owned and borrowed shapes
 * and compare that counter after each step. The cloning holder is tested the same way, with the
 * total showing how many clones were made. The last tests cover an adapter that deletes its object
 * through another interface, and a scoped lock whose effect is read from a depth count.
 */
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
// The virtual destructor is needed because holders delete shapes through this interface. Clone is
// const so that a holder of a const shape can call it, and it returns a new object that the caller
// must delete.
class IOwnedShape
{
public:
    virtual int GetSides() const = 0;
    virtual IOwnedShape* Clone() const = 0;
    virtual ~IOwnedShape() = default;
};

// Counts its destructions in a counter owned by the test.
class COwnedShape : public IOwnedShape
{
public:
    COwnedShape(int sides, int* destructions) : m_sides(sides), m_destructions(destructions) {}
    ~COwnedShape() override { ++*m_destructions; }
    int GetSides() const override { return m_sides; }
    // The clone gets the same counter, so destroying clones and originals adds to one total.
    IOwnedShape* Clone() const override { return new COwnedShape(m_sides, m_destructions); }

private:
    int m_sides;
    int* m_destructions;
};

// The depth is 1 while the lock is held once and returns to 0 only if each Lock is matched by an
// Unlock.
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
    TOwnership<IOwnedShape> holder;
    EXPECT_EQ(nullptr, holder.Get());
    EXPECT_TRUE(holder.IsOwned());

    IOwnedShape* first = new COwnedShape(3, &destructions);
    holder.Set(first, true);
    // Deleting the old object before comparing pointers would leave the holder with a dangling one
    // here.
    holder.Set(first, true);
    EXPECT_EQ(0, destructions) << "setting the held object again keeps it";
    EXPECT_EQ(3, holder->GetSides());

    COwnedShape borrowed(4, &destructions);
    // The borrowed shape lives on the stack, so the holder must drop it without deleting it. The
    // count goes to 1 because of the three-sided shape being replaced.
    holder.Set(&borrowed, false);
    EXPECT_EQ(1, destructions) << "the owned object was replaced";
    EXPECT_FALSE(holder.IsOwned());

    holder.Set(new COwnedShape(5, &destructions), true);
    EXPECT_EQ(1, destructions) << "a borrowed object is never deleted";

    // Setting null deletes the five-sided shape at once, not at the end of the holder's life,
    // which raises the count from 1 to 2.
    holder.Set(nullptr, true);
    EXPECT_EQ(2, destructions);
}

TEST(OwnershipDestruction, DeletesAnOwnedObjectAndLeavesABorrowedOne)
{
    int destructions = 0;
    COwnedShape borrowed(4, &destructions);
    {
        // The inner scope ends the holder while the shape is still alive, so the counter can be
        // read before the shape's own destructor adds to it.
        TOwnership<IOwnedShape> holder(&borrowed, false);
    }
    EXPECT_EQ(0, destructions);
    {
        TOwnership<IOwnedShape> holder(new COwnedShape(3, &destructions), true);
    }
    EXPECT_EQ(1, destructions);
}

TEST(OwnershipDestruction, UntypedViewGivesTheHeldPointer)
{
    int destructions = 0;
    COwnedShape shape(4, &destructions);
    TOwnership<const IOwnedShape> holder(&shape, false);
    IVoid& untyped = holder;
    const IVoid& constUntyped = holder;
    // The expected address is converted to the interface type first, since a void pointer has to
    // be compared with the very pointer the holder stores.
    EXPECT_EQ(static_cast<const IOwnedShape*>(&shape), untyped.GetVoid());
    EXPECT_EQ(static_cast<const IOwnedShape*>(&shape), constUntyped.GetVoid());
}

TEST(OwnershipWithClone, CopyOwnsACloneInsteadOfSharing)
{
    int destructions = 0;
    {
        TOwnershipWithClone<const IOwnedShape> original(new COwnedShape(6, &destructions), true);
        TOwnershipWithClone<const IOwnedShape> copy(original);
        ASSERT_NE(nullptr, copy.Get());
        EXPECT_NE(original.Get(), copy.Get());
        EXPECT_EQ(6, copy->GetSides());
        EXPECT_TRUE(copy.IsOwned());

        TOwnershipWithClone<const IOwnedShape> empty;
        TOwnershipWithClone<const IOwnedShape> emptyCopy(empty);
        EXPECT_EQ(nullptr, emptyCopy.Get());

        copy = empty;
        EXPECT_EQ(1, destructions) << "assignment deleted the clone it held";
        EXPECT_EQ(nullptr, copy.Get());
        copy = original;
        // A second name for the same holder makes the next line a self-assignment, which must
        // neither lose the object nor clone it again.
        const TOwnershipWithClone<const IOwnedShape>& same = copy;
        copy = same;
        EXPECT_EQ(6, copy->GetSides());
    }
    // The three are the first clone, deleted when the empty holder was assigned, then the second
    // clone and the original at the end of the scope. An extra clone during self-assignment would
    // make it four.
    EXPECT_EQ(3, destructions);
}

TEST(DestroyAdapter, DeletesTheAdaptedObject)
{
    int destructions = 0;
    // Deleting through the base interface must reach the adapter's destructor, which in turn
    // deletes the shape.
    Orvik::Core::IDestroy* adapter = new TDestroyAdapter<IOwnedShape>(new COwnedShape(3, &destructions));
    delete adapter;
    EXPECT_EQ(1, destructions);
    {
        // An adapter around null has to be destroyed without calling into a shape.
        TDestroyAdapter<IOwnedShape> empty(nullptr);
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
    // Unwinding runs the destructor of the scope before the exception reaches the macro, so the
    // depth is back at 0 by the next check.
    EXPECT_THROW(
        {
            CScopedLock scope(lock);
            throw std::runtime_error("leave");
        },
        std::runtime_error);
    EXPECT_EQ(0, lock.m_depth);
}
