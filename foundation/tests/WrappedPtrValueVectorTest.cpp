/*
 * Checks that a vector accessed by reference can store wrapped pointers without owning what they
 * point at. A counter shared by both curves would reveal any deletion.
 */
#include "foundation/containers/ValueVector.h"
#include "foundation/core/WrappedPtr.h"

#include <gtest/gtest.h>

namespace
{
using Orvik::Containers::ValueVector;
using Orvik::Core::WrappedPtr;

class ICurve
{
public:
    virtual double Value() const = 0;
    virtual ~ICurve() = default;
};

class CCountedCurve : public ICurve
{
public:
    CCountedCurve(double value, int& destructions) : m_value(value), m_destructions(destructions) {}
    ~CCountedCurve() override { ++m_destructions; }
    double Value() const override { return m_value; }

private:
    double m_value;
    int& m_destructions;
};

TEST(WrappedPtrValueVector, BorrowsTheObjectsAndNeverDeletesThem)
{
    int destructions = 0;
    CCountedCurve first(1.0, destructions);
    CCountedCurve second(2.0, destructions);
    {
        ValueVector<const ICurve&, WrappedPtr<const ICurve>> curves;
        curves.SetCount(2);
        // The empty slot is read through GetStored because GetAt returns a reference, and null
        // offers no object to refer to.
        EXPECT_EQ(curves.GetStored(0).Get(), nullptr);
        curves.SetAt(0, first);
        curves.SetAt(1, second);
        EXPECT_EQ(&curves.GetAt(0), &first);
        EXPECT_EQ(curves.GetAt(1).Value(), 2.0);
        curves.SetAt(0, second);
        EXPECT_EQ(&curves.GetAt(0), &second);

        ValueVector<const ICurve&, WrappedPtr<const ICurve>> copy(curves);
        EXPECT_EQ(&copy.GetAt(1), &second);
        // Shrinking and clearing touch the original's slots alone; the copy keeps its own
        // pointers.
        curves.SetCount(1);
        curves.ClearAt(0);
        EXPECT_EQ(curves.GetStored(0).Get(), nullptr);
        EXPECT_EQ(&copy.GetAt(0), &second);
    }
    // Counted after both vectors are gone but before the curves leave scope, so it must still be
    // 0.
    EXPECT_EQ(destructions, 0);
}
} // namespace
