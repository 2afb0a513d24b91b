/*
 * Tests the value snapshots that carry parameters, strings, curves and other items to filters, and
 * the ramps between two of them. A change is written into the next snapshot and flagged,
 * ComputeRamps turns flagged changes into increments per sample and may pull next back to what the
 * slope limits allow, and Commit makes next current. Object values sit in reference-counted
 * holders that snapshots share, so several tests follow the count through copying, shrinking and
 * committing. The remaining tests cover the trimming of zero rows, the limits read from metadata,
 * and splitting a chain's values among its members without allocating.
 */
#include "dsp/CFilterChain.h"
#include "dsp/CFilterPropertiesVariations.h"
#include "dsp/CParamsValues.h"
#include "dsp/SlopeLimits.h"
#include "dsp/tests/SpyFilter.h"
#include "dsp/tests/StreamBuffers.h"

#include "datamodel/tests/CFakeMetadata.h"
#include "foundation/core/CCharString.h"
#include "foundation/core/MTRefCountItem.h"
#include "math/IFunction.h"
#include "testsupport/CAllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace Orvik::Audio::DSP;
using Orvik::Audio::DSP::Testing::CSpyFilter;
using Orvik::Audio::DSP::Testing::CStreamBuffers;
using Orvik::TestSupport::CAllocationCounter;

using StringHolder = Orvik::Core::MTRefCountItem<const char*, Orvik::Core::CCharString>;

double Param(const IConstFilterProperties& properties, int i)
{
    return properties.GetParamsValues().GetAt(i);
}

// Writes a parameter into the next snapshot and flags it, as the model side does.
void WriteNext(CFilterPropertiesVariations& variations, int i, double value)
{
    // Value and flag belong together: the driver loop further down looks at the flags, not the
    // values, to decide whether ramps are needed.
    variations.GetNextProperties().GetParamsValues().SetAt(i, value);
    variations.GetNextProperties().GetDirtyFlags(kFilterParams).GetAt(i)->SetDirty();
}

// Reads row 0, which exists only after something of this kind was flagged and ramped, so callers
// assert the row count first.
double Increment(const CFilterPropertiesVariations& variations, int i)
{
    return variations.GetVariations(kFilterParams).GetAt(0)->GetAt(i);
}

TEST(ParamsValues, FixedVectorAnswersZeroAndIgnoresWritesOutsideItsRange)
{
    const double values[] = {1.0, 2.0, 3.0};
    CParamsValues params(3, values);
    EXPECT_EQ(params.GetAt(-1), 0.0);
    EXPECT_EQ(params.GetAt(3), 0.0);
    params.SetAt(3, 9.0);
    params.SetAt(-1, 9.0);
    EXPECT_EQ(params.GetCount(), 3);
    EXPECT_EQ(params.GetAt(2), 3.0);
    const CParamsValues copy(params);
    EXPECT_EQ(copy.GetAt(1), 2.0);

    const double four[] = {1.0, 2.0, 3.0, 4.0};
    CDynamicParamsValues growable(4, four);
    // Shrinking to 2 and growing back to 4 must keep the first two values. Slots 2 and 3 go
    // unchecked, so their content after regrowth is not pinned down here.
    growable.SetCount(2);
    growable.SetCount(4);
    EXPECT_EQ(growable.GetAt(0), 1.0);
    EXPECT_EQ(growable.GetAt(1), 2.0);
}

TEST(FilterProperties, DefaultsFlagEveryItemAndCopiesShareTheHolders)
{
    CSpyFilter filter;
    CFilterProperties properties;
    properties.InitFromDefaults(filter);
    EXPECT_EQ(Param(properties, 0), 1.0);
    EXPECT_EQ(Param(properties, 1), 2.0);
    EXPECT_STREQ(properties.GetStrings().GetAt(0).Get(), "text");
    EXPECT_EQ(properties.GetCurves().GetAt(0).Get().Evaluate(5.0), 0.0);
    for (int kind = 0; kind < kFilterPropertyKinds; ++kind)
    {
        // The spy has no surfaces.
        EXPECT_EQ(properties.IsKindDirty(kind), kind != kFilterSurfaces) << kind;
    }
    // Only properties holds a reference to this holder, so held must not be used after
    // ReleaseValues below.
    StringItem& held = properties.GetStrings().GetAt(0);
    EXPECT_EQ(held.GetRefCount(), 1);
    {
        const CFilterProperties copy(properties);
        EXPECT_EQ(held.GetRefCount(), 2);
        EXPECT_TRUE(copy.IsDirty());
    }
    EXPECT_EQ(held.GetRefCount(), 1);

    properties.ClearDirty();
    EXPECT_FALSE(properties.IsDirty());
    properties.ReleaseValues();
    EXPECT_FALSE(properties.HasItem(kFilterStrings, 0));
    // A second release meets empty slots and has nothing to do. Numbers are not held by reference
    // and outlive both calls.
    properties.ReleaseValues();
    EXPECT_EQ(Param(properties, 1), 2.0);
}

TEST(FilterProperties, CopyChangedFromCopiesOnlyTheFlaggedCommonItems)
{
    CFilterProperties source;
    source.SetItemCount(kFilterParams, 3);
    source.SetItemCount(kFilterStrings, 2);
    for (int i = 0; i < 3; ++i)
    {
        source.GetParamsValues().SetAt(i, 10.0 + i);
    }
    source.GetDirtyFlags(kFilterParams).GetAt(0)->SetDirty();
    source.GetDirtyFlags(kFilterParams).GetAt(2)->SetDirty();
    auto* text = new StringHolder("changed");
    source.GetStrings().SetAt(1, *text);
    // The test gives up its own reference once source has one. The raw pointer stays usable
    // because source, and after the copy target too, keeps the holder alive, which makes the count
    // 2.
    text->Release();
    source.GetDirtyFlags(kFilterStrings).GetAt(1)->SetDirty();

    CFilterProperties target;
    target.SetItemCount(kFilterParams, 2);
    target.SetItemCount(kFilterStrings, 2);
    target.GetParamsValues().SetAt(0, 0.0);
    target.GetParamsValues().SetAt(1, 0.0);
    // Item 0 is flagged and copied. Item 1 is not flagged and keeps 0.0 instead of taking 11.0.
    // Item 2 is flagged but lies beyond the target's two slots, so it is skipped.
    EXPECT_TRUE(target.CopyChangedFrom(source));
    EXPECT_EQ(Param(target, 0), 10.0);
    EXPECT_EQ(Param(target, 1), 0.0);
    EXPECT_FALSE(target.GetDirtyFlags(kFilterParams).GetAt(1)->IsDirty());
    EXPECT_STREQ(target.GetStrings().GetAt(1).Get(), "changed");
    EXPECT_EQ(text->GetRefCount(), 2);
    EXPECT_FALSE(target.HasItem(kFilterStrings, 0));

    // The result depends on the flags, not on the values: with none set, nothing is copied and
    // false comes back.
    source.ClearDirty();
    EXPECT_FALSE(target.CopyChangedFrom(source));
}

// A spy with three strings, three curves and three custom properties.
class CWideSpy : public CSpyFilter
{
public:
    CWideSpy()
    {
        using namespace Orvik::DataModel::Objects;
        CStringInfos strings;
        CCurveInfos curves;
        CCustomPropertyInfos properties;
        strings.GetElements().SetSize(3, true);
        curves.GetElements().SetSize(3, true);
        properties.GetElements().SetSize(3, true);
        const char* names[] = {"X", "Y", "Z"};
        for (int i = 0; i < 3; ++i)
        {
            strings.GetElements().GetData()[i] = CStringInfo(names[i], nullptr, "text");
            curves.GetElements().GetData()[i] = CCurveInfo(names[i]);
            properties.GetElements().GetData()[i] = CCustomPropertyInfo(names[i]);
        }
        SetInputStringsInfo(strings);
        SetInputCurvesInfo(curves);
        SetInputCustomPropertiesInfo(properties);
    }
    IFilter* Clone() const override { return new CWideSpy(*this); }
};

TEST(FilterProperties, ShrinkingReleasesTheDroppedValuesAndRegrownSlotsAreEmpty)
{
    CFilterProperties properties;
    properties.SetItemCount(kFilterStrings, 4);
    auto* held = new StringHolder("dropped");
    properties.GetStrings().SetAt(3, *held);
    // One reference is the test's own, the other belongs to slot 3. Keeping its own lets the test
    // read the count after the slot is dropped; the Release that follows then gives up the last
    // one.
    EXPECT_EQ(held->GetRefCount(), 2);

    properties.SetItemCount(kFilterStrings, 1);
    EXPECT_EQ(held->GetRefCount(), 1);
    held->Release();
    properties.SetItemCount(kFilterStrings, 4);
    EXPECT_EQ(properties.GetItemCount(kFilterStrings), 4);
    EXPECT_FALSE(properties.HasItem(kFilterStrings, 3));
}

TEST(FilterProperties, SplittingAmongMembersOfDifferentWidthsAllocatesNothing)
{
    CFilterChain chain(2);
    CWideSpy wide;
    CSpyFilter narrow;
    // The cast gives both list elements one type; with CWideSpy* next to CSpyFilter* the loop's
    // initializer list could not be deduced. The reserves keep the spies' own records from
    // allocating in the counted blocks.
    for (CSpyFilter* member : {static_cast<CSpyFilter*>(&wide), &narrow})
    {
        member->processed.reserve(16);
        member->params.reserve(4);
        chain.AddFilter(member, false);
        chain.ExportLastFilterProperties(nullptr, nullptr);
    }
    ProcessingSetup setup;
    setup.maxBlockSize = 16;
    setup.variationsCount = 1;
    chain.Setup(48000.0, setup);

    CFilterPropertiesVariations variations;
    variations.Init(chain, 1);
    CFilterProperties values;
    values.InitFromDefaults(chain);
    CStreamBuffers in(2, 16, 0.5f);
    CStreamBuffers out(2, 16);
    ProcessContext context;
    context.inputs = &in.Streams();
    context.outputs = &out.Streams();
    context.samples = 16;
    chain.SetInputProperties(values);
    // A first block with all values runs before counting, so that buffers sized on first use are
    // already in place.
    chain.Process(context);

    const std::size_t allocations = CAllocationCounter::CountDuring(
        [&]
        {
            for (int block = 0; block < 4; ++block)
            {
                WriteNext(variations, 0, block);
                variations.ComputeRamps(16, nullptr, nullptr);
                ProcessContext changing = context;
                changing.variations = &variations;
                chain.SetInputProperties(values);
                chain.Process(changing);
                variations.Commit(true);
            }
        });
    EXPECT_EQ(allocations, 0u);
    // One block before the count and four inside it, each reaching the wide member as a single
    // block.
    EXPECT_EQ(wide.processed.size(), 5u);
}

TEST(FilterPropertiesVariations, RampsAndLimitsTable)
{
    CSpyFilter filter;
    struct Case
    {
        int n;
        double from;
        double to;
        double rise;
        double fall;
        double increment;
        double reached;
    };
    // Limits are amounts per sample, and 0 means none. Going from 0 to 1 in 100 samples needs 0.01
    // per sample; a rise limit of 0.001 cuts that down, so next ends at 100 * 0.001 = 0.1. A fall
    // limit of 0.002 takes 1 down to 1 - 0.2 = 0.8.
    const Case cases[] = {
        {100, 0.0, 1.0, 0.0, 0.0, 0.01, 1.0},     // no limits
        {100, 0.0, 1.0, 0.001, 0.0, 0.001, 0.1},  // rise limited; the block reaches only its share
        {100, 1.0, 0.0, 0.001, 0.0, -0.01, 0.0},  // a rise limit never touches a fall
        {100, 1.0, 0.0, 0.0, 0.002, -0.002, 0.8}, // fall limited
        {100, 0.0, 1.0, 0.0, 0.002, 0.01, 1.0},   // a fall limit never touches a rise
        {100, 0.0, 1.0, 0.5, 0.5, 0.01, 1.0},     // limits above the step do nothing
        {0, 0.0, 1.0, 0.001, 0.001, 0.0, 1.0},    // block length 0: nothing moves, no limiting
        {10, 3.0, 3.0, 0.0, 0.0, 0.0, 3.0},       // flagged but unchanged
    };
    for (const Case& c : cases)
    {
        CFilterPropertiesVariations variations;
        variations.Init(filter, 1);
        // Both snapshots start at the same value, so parameter 0 is the only one that differs
        // later. Init leaves current flagged, hence the ClearDirty before the change is written.
        variations.GetCurrentProperties().GetParamsValues().SetAt(0, c.from);
        variations.GetNextProperties().GetParamsValues().SetAt(0, c.from);
        variations.GetCurrentProperties().ClearDirty();
        WriteNext(variations, 0, c.to);
        const double riseValues[] = {c.rise, c.rise};
        const double fallValues[] = {c.fall, c.fall};
        const CParamsValues rise(2, riseValues);
        const CParamsValues fall(2, fallValues);
        variations.ComputeRamps(c.n, &rise, &fall);
        // A flag is enough to get a row: the last two cases have one as well, holding zeros.
        ASSERT_EQ(variations.GetVariations(kFilterParams).GetCount(), 1) << c.n << " " << c.to;
        EXPECT_DOUBLE_EQ(Increment(variations, 0), c.increment) << c.from << "->" << c.to;
        EXPECT_EQ(Increment(variations, 1), 0.0);
        EXPECT_DOUBLE_EQ(Param(*variations.GetNext(), 0), c.reached) << c.from << "->" << c.to;
        EXPECT_EQ(Param(*variations.GetCurrent(), 0), c.from);
        EXPECT_EQ(variations.GetVariations(kFilterStrings).GetCount(), 0);
    }
}

TEST(FilterPropertiesVariations, ObjectKindsGetTheBlockRateForChangedItems)
{
    CSpyFilter filter;
    CFilterPropertiesVariations variations;
    variations.Init(filter, 2);
    // Curves have no numeric distance to divide by the block length, so a changed item gets 1/64,
    // which adds up to 1 over 64 samples. The parameters and strings were not flagged and get no
    // rows.
    variations.GetNextProperties().GetDirtyFlags(kFilterCurves).GetAt(0)->SetDirty();
    variations.ComputeRamps(64, nullptr, nullptr);
    EXPECT_EQ(variations.GetVariations(kFilterParams).GetCount(), 0);
    ASSERT_EQ(variations.GetVariations(kFilterCurves).GetCount(), 1);
    EXPECT_EQ(variations.GetVariations(kFilterCurves).GetAt(0)->GetAt(0), 1.0 / 64);
    EXPECT_EQ(variations.GetVariations(kFilterStrings).GetCount(), 0);
}

TEST(FilterPropertiesVariations, CommitMakesTheNextValuesCurrent)
{
    CSpyFilter filter;
    CFilterPropertiesVariations variations;
    variations.Init(filter, 1);
    // After Init the current snapshot counts as entirely new, while next has no pending change.
    EXPECT_TRUE(variations.GetCurrentProperties().IsDirty());
    EXPECT_FALSE(variations.GetNextProperties().IsDirty());

    WriteNext(variations, 1, 7.0);
    variations.Commit(false);
    EXPECT_EQ(Param(*variations.GetCurrent(), 1), 7.0);
    EXPECT_EQ(Param(*variations.GetNext(), 1), 7.0);
    // Without clearing the new current still marks the change.
    EXPECT_TRUE(variations.GetCurrent()->GetDirtyFlags(kFilterParams).GetAt(1)->IsDirty());
    // Commit replaces the flags of current with those of next, so the mark that Init had put on
    // parameter 0 is gone.
    EXPECT_FALSE(variations.GetCurrent()->GetDirtyFlags(kFilterParams).GetAt(0)->IsDirty());
    EXPECT_FALSE(variations.GetNextProperties().IsDirty());

    auto* text = new StringHolder("new");
    variations.GetNextProperties().GetStrings().SetAt(0, *text);
    text->Release();
    variations.GetNextProperties().GetDirtyFlags(kFilterStrings).GetAt(0)->SetDirty();
    WriteNext(variations, 0, -3.0);
    variations.ComputeRamps(8, nullptr, nullptr);
    variations.Commit(true);
    EXPECT_FALSE(variations.GetCurrentProperties().IsDirty());
    EXPECT_FALSE(variations.GetNextProperties().IsDirty());
    for (int kind = 0; kind < kFilterPropertyKinds; ++kind)
    {
        EXPECT_EQ(variations.GetVariations(kind).GetCount(), 0) << kind;
    }
    EXPECT_STREQ(variations.GetCurrent()->GetStrings().GetAt(0).Get(), "new");
    EXPECT_EQ(text->GetRefCount(), 2); // shared by both snapshots
    EXPECT_EQ(Param(*variations.GetCurrent(), 0), -3.0);

    const CFilterPropertiesVariations copy(variations);
    EXPECT_EQ(Param(*copy.GetCurrent(), 0), -3.0);
    EXPECT_NE(copy.GetCurrent(), variations.GetCurrent());
    // The copy has two snapshots of its own that share the holder with the original's two: 2 + 2 =
    // 4.
    EXPECT_EQ(text->GetRefCount(), 4);
}

// The plug-in core's block driver: the model's target is written again
// into the next snapshot whenever it differs; limited parameters then keep
// moving at their rate until they arrive.
TEST(FilterPropertiesVariations, DriverRewritingTheTargetReachesItAtTheLimitedRate)
{
    CSpyFilter filter;
    CFilterPropertiesVariations variations;
    variations.Init(filter, 1);
    // Clears the flags left by Init, so that the first ramp comes from a target written by the
    // loop.
    variations.Commit(true);
    const double riseValues[] = {0.001, 0.0};
    const CParamsValues rise(2, riseValues); // parameter A: rise limited, falls free
    const int n = 50;
    auto runTo = [&](double target, int blocks)
    {
        std::vector<double> reached;
        for (int b = 0; b < blocks; ++b)
        {
            // A limited ramp leaves next short of the target, so the difference is found again and
            // the target rewritten and flagged on the following block. Once next equals the
            // target, nothing is written or flagged and ComputeRamps is not called.
            if (Param(*variations.GetNext(), 0) != target)
            {
                WriteNext(variations, 0, target);
            }
            if (variations.GetNextProperties().IsDirty())
            {
                variations.GetCurrentProperties().ClearDirty();
                variations.ComputeRamps(n, &rise, nullptr);
            }
            reached.push_back(Param(*variations.GetNext(), 0));
            variations.Commit(true);
        }
        return reached;
    };
    // From 1 to 1.3 at 0.001 per sample: 0.05 per block, six blocks.
    const std::vector<double> up = runTo(1.3, 8);
    for (int b = 0; b < 6; ++b)
    {
        // Repeated additions of 0.05 can end a rounding error away from 1.3, hence the tolerance.
        // Any such remainder is covered by the seventh block, which must land on the target.
        EXPECT_NEAR(up[b], 1.0 + 0.05 * (b + 1), 1e-12) << b;
    }
    EXPECT_DOUBLE_EQ(up[6], 1.3);
    EXPECT_DOUBLE_EQ(up[7], 1.3);
    // Falling is not limited: one block.
    const std::vector<double> down = runTo(-5.0, 2);
    // The fall from 1.3 to -5 is done in one block, so the second block has no flag and leaves no
    // rows behind.
    EXPECT_EQ(down[0], -5.0);
    EXPECT_EQ(variations.GetVariations(kFilterParams).GetCount(), 0);
}

TEST(FilterPropertiesVariations, TrimmingDropsTrailingAllZeroRows)
{
    CVariationRows rows;
    auto fill = [&rows](std::initializer_list<std::initializer_list<double>> values)
    {
        // The same rows object is refilled for each case. Every row is resized and every value in
        // it written, so leftovers from the previous case cannot affect the result.
        rows.GetElements().SetSize(static_cast<int>(values.size()), false);
        int r = 0;
        for (const auto& row : values)
        {
            CDynamicParamsValues& target = rows.GetElements().GetData()[r++];
            target.SetCount(static_cast<int>(row.size()));
            int i = 0;
            for (double v : row)
            {
                target.SetAt(i++, v);
            }
        }
    };
    fill({{1.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}});
    TrimTrailingZeroRows(rows);
    EXPECT_EQ(rows.GetCount(), 1);
    fill({{0.0}, {0.0}});
    TrimTrailingZeroRows(rows);
    EXPECT_EQ(rows.GetCount(), 0);
    // NaN is not equal to zero, so its row has to stay. Trimming works from the end only, which is
    // why the zero row in front of it also remains and the count is 2.
    fill({{0.0}, {std::numeric_limits<double>::quiet_NaN()}, {0.0}});
    TrimTrailingZeroRows(rows);
    EXPECT_EQ(rows.GetCount(), 2);
}

// A filter whose parameter descriptions carry slope metadata.
class CSlopedFilter : public CSpyFilter
{
public:
    CSlopedFilter()
    {
        Orvik::DataModel::Testing::CFakeMetadata rising;
        rising.SetParam("max_slope", 4800.0);
        Orvik::DataModel::Testing::CFakeMetadata both;
        both.SetParam("max_slope", 960.0);
        both.SetParam("min_slope", -480.0);
        CParamInfos params;
        params.GetElements().SetSize(3, true);
        params.GetElements().GetData()[0] = Orvik::DataModel::Objects::CParamInfo(2, 0.0, 1.0, 0.0, "Free");
        params.GetElements().GetData()[1] = Orvik::DataModel::Objects::CParamInfo(
            2, 0.0, 1.0, 0.0, "Max", nullptr, nullptr, nullptr, nullptr, &rising);
        params.GetElements().GetData()[2] = Orvik::DataModel::Objects::CParamInfo(
            2, 0.0, 1.0, 0.0, "MinMax", nullptr, nullptr, nullptr, nullptr, &both);
        SetInputParamsInfo(params);
    }
};

TEST(SlopeLimits, MetadataSlopesBecomeLimitsPerSample)
{
    const CSlopedFilter filter;
    CDynamicParamsValues rise;
    CDynamicParamsValues fall;
    // Slopes are given per second and divided by the sample rate: 4800 / 48000 = 0.1. With only a
    // maximum slope, that limit applies to the fall as well. With both, the rise gets 960 / 48000
    // = 0.02 and the fall the magnitude of -480 / 48000, 0.01. Without metadata both stay 0,
    // meaning no limit.
    FillSlopeLimits(filter, 48000.0, rise, fall);
    ASSERT_EQ(rise.GetCount(), 3);
    ASSERT_EQ(fall.GetCount(), 3);
    EXPECT_EQ(rise.GetAt(0), 0.0);
    EXPECT_EQ(fall.GetAt(0), 0.0);
    EXPECT_DOUBLE_EQ(rise.GetAt(1), 0.1);
    EXPECT_DOUBLE_EQ(fall.GetAt(1), 0.1);
    EXPECT_DOUBLE_EQ(rise.GetAt(2), 0.02);
    EXPECT_DOUBLE_EQ(fall.GetAt(2), 0.01);
}
} // namespace
