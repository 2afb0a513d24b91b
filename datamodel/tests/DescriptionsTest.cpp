/*
 * Checks the descriptive objects of the data model: which default each holds before one is set,
 * how often a change notifies, and what a copy takes over. Most tests attach a NotificationCounter
 * to an info's event provider, then change or copy the info and compare the count with the
 * operations done. A copy must match its source in content while holding a default object of its
 * own, which the tests prove by comparing addresses.
 */
#include "datamodel/objects/CCurveInfo.h"
#include "datamodel/objects/CCustomPropertyInfo.h"
#include "datamodel/objects/CEmptyDynamicPropertyValue.h"
#include "datamodel/objects/CStringInfo.h"
#include "datamodel/objects/CSurfaceInfo.h"
#include "datamodel/objects/GenericPropertyValueWrapper.h"
#include "datamodel/tests/CFakeMetadata.h"
#include "datamodel/tests/NotificationCounter.h"

#include "math/CConstantBinaryFunction.h"
#include "math/SharedFunctions.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace Orvik::DataModel::Objects;
using Orvik::DataModel::Testing::CFakeMetadata;
using Orvik::DataModel::Testing::NotificationCounter;

TEST(CurveInfo, DefaultCurveIsAConstantAtTheYDefaultUntilTheAxisChanges)
{
    // Without an explicit default the curve follows the default of the Y axis: 0 at first, then 4
    // at x = 3 once the axis says so. After SetDefaultValue the given function decides, so the
    // same x gives 3 * 3 = 9.
    CCurveInfo info("curve", nullptr);
    EXPECT_EQ(info.GetDefaultValue().Evaluate(3), 0);
    info.SetYInfo(CParamInfo(kParamTypeReal, 0, 10, 4));
    EXPECT_EQ(info.GetDefaultValue().Evaluate(3), 4);
    info.SetDefaultValue(Orvik::Math::GetSquareFunction());
    EXPECT_EQ(info.GetDefaultValue().Evaluate(3), 9);
}

TEST(CurveInfo, AxisChangesReachCurveListenersAndCopyNotifiesOnce)
{
    CCurveInfo info("curve", nullptr);
    NotificationCounter counter(info.GetEventProvider());
    info.SetXInfo(CParamInfo(kParamTypeReal, 0, 1, 0));
    EXPECT_EQ(counter.count, 1);

    CParamInfo x(kParamTypeReal, 20, 20000, 20, "Frequency");
    CParamInfo y(kParamTypeReal, -24, 24, 0, "Gain");
    const CCurveInfo source("eq", "response", x, y, &Orvik::Math::GetSquareFunction());
    // Starts a new count, so the 1 expected below belongs to Copy alone, although it replaces both
    // axes and the default curve.
    counter.count = 0;
    info.Copy(source);
    EXPECT_EQ(counter.count, 1);
    EXPECT_STREQ(info.GetXInfo().GetName(), "Frequency");
    EXPECT_EQ(info.GetYInfo().GetMin(), -24);
    EXPECT_EQ(info.GetDefaultValue().Evaluate(2), 4);
    EXPECT_NE(&info.GetDefaultValue(), &source.GetDefaultValue());

    info.Copy(info);
    EXPECT_EQ(info.GetYInfo().GetMin(), -24);
    CCurveInfo copy(info);
    NotificationCounter copyCounter(copy.GetEventProvider());
    copy.SetYInfo(CParamInfo(kParamTypeReal, 0, 5, 1));
    EXPECT_EQ(copyCounter.count, 1) << "the copy listens to its own axes";
    // Copy(source) and the self-copy account for the two. The Y change made on the copy must not
    // add a third here.
    EXPECT_EQ(counter.count, 2);
}

TEST(SurfaceInfo, CopyGivesEqualIndependentDefaults)
{
    CSurfaceInfo source("surface", nullptr);
    source.SetDefaultValue(Orvik::Math::CConstantBinaryFunction(7));
    CSurfaceInfo info;
    NotificationCounter counter(info.GetEventProvider());
    EXPECT_EQ(info.GetDefaultValue().Evaluate(1, 2), 0);
    info.Copy(source);
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(info.GetDefaultValue().Evaluate(1, 2), 7);
    EXPECT_NE(&info.GetDefaultValue(), &source.GetDefaultValue());
    info.SetZInfo(CParamInfo(kParamTypeReal, 0, 3, 1));
    // One notification came from Copy, the second from the Z change: the axes still report to this
    // info after being copied into.
    EXPECT_EQ(counter.count, 2);
    const CSurfaceInfo fromInterface(static_cast<const IConstSurfaceInfo&>(info));
    EXPECT_EQ(fromInterface.GetZInfo().GetMax(), 3);
    EXPECT_EQ(fromInterface.GetDefaultValue().Evaluate(0, 0), 7);
}

TEST(StringInfo, DefaultTextCopyAndSelfCopy)
{
    CStringInfo info("s", nullptr, "hello");
    EXPECT_STREQ(CStringInfo().GetDefaultValue(), "");
    NotificationCounter counter(info.GetEventProvider());
    info.SetDefaultValue("hello");
    // Setting an equal text and assigning the info to itself both notify, which makes the two
    // expected below.
    info = info;
    EXPECT_EQ(counter.count, 2);
    EXPECT_STREQ(info.GetDefaultValue(), "hello");
    CStringInfo other;
    other.Copy(static_cast<const IConstStringInfo&>(info));
    EXPECT_STREQ(other.GetDefaultValue(), "hello");
    EXPECT_STREQ(other.GetName(), "s");
}

TEST(CustomPropertyInfo, DefaultsToAnEmptyValueAndCopiesClones)
{
    CFakeMetadata metadata;
    CCustomPropertyInfo info("p", nullptr, &metadata);
    const CEmptyDynamicPropertyValue empty;
    EXPECT_TRUE(info.GetDefaultValue().IsEqual(empty));
    // Equality is asked from both sides, so neither operand's IsEqual can give a different answer
    // from the other.
    EXPECT_TRUE(empty.IsEqual(info.GetDefaultValue()));
    const GenericPropertyValueWrapper<Orvik::Math::IFunction> curve(&Orvik::Math::GetIdentityFunction());
    EXPECT_FALSE(empty.IsEqual(curve));
    EXPECT_FALSE(curve.IsEqual(empty));

    CCustomPropertyInfo other;
    NotificationCounter counter(other.GetEventProvider());
    other.CopyFrom(info);
    EXPECT_EQ(counter.count, 1);
    EXPECT_STREQ(other.GetName(), "p");
    EXPECT_NE(other.GetMetaData(), nullptr);
    EXPECT_NE(&other.GetDefaultValue(), &info.GetDefaultValue());
    other = other;
    EXPECT_TRUE(other.GetDefaultValue().IsEqual(empty));
}
} // namespace
