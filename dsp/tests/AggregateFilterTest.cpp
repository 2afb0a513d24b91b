/*
 * Checks how a CFilterChain builds its own lists of parameters, strings, curves and custom
 * properties from its members, and how values then travel between chain and member. Input values
 * go from a CFilterProperties through SetInputProperties, or through a split on one CFilterItem,
 * to the member; outputs come back with UpdateOutputValues and UpdateOutputData. Order matters:
 * the "Last" calls act on the member added most recently, so exports follow AddFilter, and Setup
 * precedes the values. The members are locals, added with false as the second argument, and must
 * outlive their use by the chain.
 */
#include "dsp/CFilterChain.h"
#include "dsp/tests/SpyFilter.h"

#include "datamodel/objects/CNamedObjectsFactoryAggregate.h"
#include "datamodel/objects/IParamValueToText.h"
#include "datamodel/tests/CFakeMetadata.h"
#include "foundation/containers/TPointersValueVector.h"
#include "math/CConstantFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace
{
using namespace Orvik::Audio::DSP;
using Orvik::Audio::DSP::Testing::CSpyFilter;
using Orvik::DataModel::Objects::CParamInfo;

// A member with one output parameter "Level" and one output curve "Response".
class COutputsFilter : public CSpyFilter
{
public:
    // Descriptions, values and dirty flags are separate containers matched by index, so each kind
    // gets exactly one entry here. A description without its flag would leave the chain nothing to
    // read at that index.
    COutputsFilter()
    {
        CParamInfos outputs;
        outputs.GetElements().SetSize(1, true);
        outputs.GetElements().GetData()[0] = CParamInfo(2, 0.0, 1.0, 0.0, "Level");
        SetOutputParamsInfo(outputs);
        CCurveInfos curves;
        curves.GetElements().SetSize(1, true);
        curves.GetElements().GetData()[0] = Orvik::DataModel::Objects::CCurveInfo("Response");
        SetOutputCurvesInfo(curves);
        // The vector keeps the address of this object's own curve, which ties it to this instance.
        m_curves.Set(0, &curve);
        curveFlags.GetElements().SetSize(1, true);
    }
    // Leaves m_curves out of the initializers on purpose: a copied vector would still point at the
    // curve of the other object. It starts with one slot from its default initializer and is then
    // set to the new curve. The flags are not copied either, so a copy starts with a new flag.
    // IFilter is named because a virtual base is initialized by the most derived class.
    COutputsFilter(const COutputsFilter& other)
        : IFilter(), CSpyFilter(other), curve(other.curve), level(other.level)
    {
        m_curves.Set(0, &curve);
        curveFlags.GetElements().SetSize(1, true);
    }
    // Keeps the derived type, so that a test can cast the member of a cloned chain back to
    // COutputsFilter and reach its curve.
    IFilter* Clone() const override { return new COutputsFilter(*this); }
    const Orvik::Containers::IConstValueVector<double>& GetOutputParamsValues() const override
    {
        return level;
    }
    const Orvik::Containers::IConstValueVector<const Orvik::Math::IFunction&>&
    GetOutputCurvesValues() const override
    {
        return m_curves;
    }
    const Orvik::Containers::IConstVector<Orvik::Core::IDirty>& GetOutputCurvesDirty() const override
    {
        return curveFlags;
    }

    // Public, so that a test can change values and flags between two updates of the chain without
    // any processing.
    Orvik::Math::CConstantFunction curve{0.25};
    CDynamicParamsValues level{1};
    CDirtyFlags curveFlags;

private:
    Orvik::Containers::TPointersValueVector<Orvik::Math::IFunction> m_curves{1};
};

// A spy with the given input parameter descriptions.
class CDescribedSpy : public CSpyFilter
{
public:
    explicit CDescribedSpy(const CParamInfos& params) { SetInputParamsInfo(params); }
    // The implicit copy constructor is enough, as this type adds no state of its own.
    IFilter* Clone() const override { return new CDescribedSpy(*this); }
};

// An aggregate's input values with every parameter flagged.
CFilterProperties FlaggedValues(const IFilter& filter, std::initializer_list<double> values)
{
    // Starting from the defaults gives the arrays the size the filter needs. The given values then
    // replace the first entries in order: a shorter list leaves the remaining parameters at their
    // defaults, and a longer one would run past the end.
    CFilterProperties properties;
    properties.InitFromDefaults(filter);
    int i = 0;
    for (double value : values)
    {
        properties.GetParamsValues().SetAt(i++, value);
    }
    return properties;
}

// Returns a std::string so that a comparison with a literal compares the text and not the two
// pointers.
std::string NameOf(const IFilter& filter, int param)
{
    return filter.GetInputParamsInfo().GetAt(param)->GetName();
}

// Indices are handed out in call order across the chain's own parameters and the exported ones.
// The two own parameters take 0 and 1, the first member's A and B take 2 and 3, and the single
// exports of the second member take 4 and 5.
TEST(AggregateFilterTest, ExportsFollowCallOrderWithPrefixesAndSuffixes)
{
    CFilterChain chain(2);
    EXPECT_EQ(chain.AddInputParam(CParamInfo(2, 0.0, 1.0, 0.5, "Mix")), 0);
    EXPECT_EQ(chain.AddInputParam(CParamInfo(2, 0.0, 1.0, 0.5, "Level")), 1);
    CSpyFilter first;
    chain.AddFilter(&first, false);
    // Exporting a whole member returns the index of the last parameter added, here 3, and not the
    // number of parameters.
    EXPECT_EQ(chain.ExportLastFilterParams("Comb ", nullptr, nullptr), 3);
    CSpyFilter second;
    chain.AddFilter(&second, false);
    EXPECT_EQ(chain.ExportLastFilterParam(0, nullptr, " Wet", nullptr), 4);
    EXPECT_EQ(chain.ExportLastFilterParam(1, nullptr, nullptr, nullptr), 5);
    // The spy has parameters 0 and 1, so 2 is refused with -1, as is the member index -1 below.
    // Neither call adds an entry, which the count of 6 confirms.
    EXPECT_EQ(chain.ExportLastFilterParam(2, "X", nullptr, nullptr), -1);
    EXPECT_EQ(chain.ExportFilterParam(-1, 0, nullptr, nullptr, nullptr), -1);

    const struct
    {
        int index;
        const char* name;
    } expected[] = {{0, "Mix"}, {1, "Level"}, {2, "Comb A"}, {3, "Comb B"}, {4, "A Wet"}, {5, "B"}};
    ASSERT_EQ(chain.GetInputParamsInfo().GetCount(), 6);
    for (const auto& row : expected)
    {
        EXPECT_EQ(NameOf(chain, row.index), row.name) << row.index;
    }
    // Without a new name the member's own description is listed.
    EXPECT_EQ(chain.GetInputParamsInfo().GetAt(5), second.GetInputParamsInfo().GetAt(1));
    // A prefix needs a description with a different name, so the chain lists one of its own
    // instead of pointing into the member.
    EXPECT_NE(chain.GetInputParamsInfo().GetAt(2), first.GetInputParamsInfo().GetAt(0));

    // Strings and custom properties are numbered apart from the parameters, so both start at 0
    // although six parameters are already listed.
    EXPECT_EQ(chain.ExportLastFilterStrings("Side ", nullptr), 0);
    EXPECT_STREQ(chain.GetInputStringsInfo().GetAt(0)->GetName(), "Side S");
    EXPECT_EQ(chain.ExportLastFilterCustomProperties(nullptr, nullptr), 0);
    EXPECT_EQ(chain.GetInputCustomPropertiesInfo().GetAt(0), second.GetInputCustomPropertiesInfo().GetAt(0));
}

// Exports the same parameter index from a member without metadata and from one that has its own,
// passing the same extra metadata both times. The first shows the given metadata alone, the second
// shows that both sources stay reachable through one object.
TEST(AggregateFilterTest, ExportedMetadataIsChainedBeforeTheMembersOwn)
{
    using Orvik::DataModel::Testing::CFakeMetadata;
    using ParamId = Orvik::Runtime::TTypeIdentity<CFakeMetadata::ParamCapture>;
    CFakeMetadata own;
    own.SetParam("own", 1.0);
    CFakeMetadata given;
    given.SetParam("given", 2.0);
    CSpyFilter plain;
    CParamInfos params;
    params.GetElements().SetSize(1, true);
    // The last argument attaches the member's own metadata to the description.
    params.GetElements().GetData()[0] =
        CParamInfo(2, 0.0, 1.0, 0.0, "A", nullptr, nullptr, nullptr, nullptr, &own);
    CDescribedSpy described(params);

    CFilterChain chain(2);
    chain.AddFilter(&plain, false);
    const int alone = chain.ExportLastFilterParam(0, nullptr, nullptr, &given);
    chain.AddFilter(&described, false);
    const int chained = chain.ExportLastFilterParam(0, nullptr, nullptr, &given);

    const auto* aloneMetadata = chain.GetInputParamsInfo().GetAt(alone)->GetMetaData();
    ASSERT_NE(aloneMetadata, nullptr);
    // The exported description refers to an object other than the one passed in, so callers must
    // look things up by name and not compare addresses.
    EXPECT_NE(aloneMetadata, &given);
    EXPECT_TRUE(aloneMetadata->CanCreate("given", ParamId::Id));
    const auto* chainedMetadata = chain.GetInputParamsInfo().GetAt(chained)->GetMetaData();
    // With two sources the metadata has to be an aggregate; the two lookups below then find a name
    // from either one.
    ASSERT_NE(dynamic_cast<const Orvik::DataModel::Objects::CNamedObjectsFactoryAggregate*>(chainedMetadata),
              nullptr);
    EXPECT_TRUE(chainedMetadata->CanCreate("given", ParamId::Id));
    EXPECT_TRUE(chainedMetadata->CanCreate("own", ParamId::Id));
    // Adding metadata without a prefix or suffix must not change the name.
    EXPECT_STREQ(chain.GetInputParamsInfo().GetAt(chained)->GetName(), "A");
}

// Exports one member parameter twice and maps the other by hand. The later export takes over as
// the source, while the earlier entry stays in the chain's list and no longer drives the member.
TEST(AggregateFilterTest, MembersFollowTheirLastExportThroughScaleAndOffset)
{
    CFilterChain chain(1);
    CSpyFilter spy;
    chain.AddFilter(&spy, false);
    const int unused = chain.ExportLastFilterParam(0, "Old ", nullptr, nullptr);
    const int driving = chain.ExportLastFilterParam(0, "New ", nullptr, nullptr);
    const int scaled = chain.AddInputParam(CParamInfo(2, 0.0, 1.0, 0.0, "Scaled"));
    EXPECT_EQ(chain.SetLastFilterParamMapping(1, scaled, 2.0, 1.0), scaled);
    chain.Setup(48000.0, ProcessingSetup());

    // The value 7.0 goes to the replaced export and must not arrive. 3.0 goes to the export that
    // drives parameter 0, and 0.25 reaches parameter 1 as 0.25 * 2.0 + 1.0 = 1.5.
    CFilterProperties values = FlaggedValues(chain, {7.0, 3.0, 0.25});
    chain.SetInputProperties(values);
    // Asserted first, because the next checks index into the vector.
    ASSERT_EQ(spy.params.size(), 2u);
    EXPECT_EQ(spy.params[0], 3.0);
    EXPECT_EQ(spy.params[1], 1.5);
    EXPECT_EQ(unused, 0);
    EXPECT_EQ(driving, 1);
}

// Splits a ramp of the chain into a ramp for the member. The rows hold increments, so they take
// the scale but not the offset, while the value at the end of the ramp takes both.
TEST(AggregateFilterTest, VariationRowsAreScaledAndUnmappedEntriesStayZero)
{
    CFilterChain chain(1);
    CSpyFilter spy;
    chain.AddFilter(&spy, false);
    const int driving = chain.AddInputParam(CParamInfo(2, -10.0, 10.0, 0.0, "Drive"));
    chain.SetLastFilterParamMapping(0, driving, 2.0, 1.0);
    // A source index of -1 means that no chain parameter drives this one: it stays at the offset
    // 5.0 and its increment is zero.
    chain.SetLastFilterParamMapping(1, -1, 1.0, 5.0);
    ProcessingSetup setup;
    setup.variationsCount = 2;
    chain.Setup(48000.0, setup);

    CFilterPropertiesVariations source;
    source.Init(chain, 2);
    source.GetNextProperties().GetParamsValues().SetAt(0, 0.5);
    source.GetNextProperties().GetDirtyFlags(kFilterParams).GetAt(0)->SetDirty();
    // The parameter goes from its default 0.0 to 0.5 in 10 steps, so the increment is 0.05.
    source.ComputeRamps(10, nullptr, nullptr);
    ASSERT_EQ(source.GetVariations(kFilterParams).GetCount(), 1);

    CFilterPropertiesVariations target;
    target.Resize(spy, 2);
    CAggregateFilter::CFilterItem& item = chain.GetItem(0);
    EXPECT_TRUE(item.SplitVariations(source, target));
    const auto& row = *target.GetVariations(kFilterParams).GetAt(0);
    // The increment becomes 2.0 * 0.05 = 0.1. Adding the offset 1.0 here as well would add it
    // again at every step. The target value further down is 0.5 * 2.0 + 1.0 = 2.0.
    EXPECT_DOUBLE_EQ(row.GetAt(0), 2.0 * 0.05);
    EXPECT_EQ(row.GetAt(1), 0.0);
    EXPECT_DOUBLE_EQ(target.GetNext()->GetParamsValues().GetAt(0), 2.0);
    EXPECT_EQ(target.GetNext()->GetParamsValues().GetAt(1), 5.0);
    // The other kinds of property were not changed and must not produce rows.
    for (int kind = kFilterStrings; kind < kFilterPropertyKinds; ++kind)
    {
        EXPECT_EQ(target.GetVariations(kind).GetCount(), 0) << kind;
    }
}

// A member has to be told the defaults of whatever the chain does not export, since no chain value
// will ever carry them. The first split after Setup does that, and later splits stay quiet until
// the next Setup.
TEST(AggregateFilterTest, FirstSplitAfterSetupMarksUnexportedDefaultsOnce)
{
    CFilterChain chain(1);
    CSpyFilter spy;
    chain.AddFilter(&spy, false);
    chain.ExportLastFilterParam(0, nullptr, nullptr, nullptr);
    CAggregateFilter::CFilterItem& item = chain.GetItem(0);
    CFilterProperties source;
    source.InitFromDefaults(chain);
    // With a clean source, a flag found in the target can come only from the member's unexported
    // defaults.
    source.ClearDirty();
    CFilterProperties target;

    for (int round = 0; round < 2; ++round)
    {
        // Setup runs again in the second round to show that it makes the defaults due once more.
        // The target is reused, so flags left from the round before would show up here.
        chain.Setup(48000.0, ProcessingSetup());
        EXPECT_TRUE(item.SplitInputProperties(source, target));
        EXPECT_FALSE(target.GetDirtyFlags(kFilterParams).GetAt(0)->IsDirty()) << "exported, source clean";
        EXPECT_TRUE(target.GetDirtyFlags(kFilterParams).GetAt(1)->IsDirty());
        EXPECT_EQ(target.GetParamsValues().GetAt(1), 2.0);
        for (int kind = kFilterStrings; kind < kFilterPropertyKinds; ++kind)
        {
            for (int i = 0; i < target.GetItemCount(kind); ++i)
            {
                EXPECT_TRUE(target.GetDirtyFlags(kind).GetAt(i)->IsDirty()) << kind;
                EXPECT_TRUE(target.HasItem(kind, i)) << kind;
            }
        }
        // The result tells whether the member has anything to receive. Nothing changed since the
        // split above, so it is false and the earlier flags are gone.
        EXPECT_FALSE(item.SplitInputProperties(source, target)) << "later splits send nothing";
        EXPECT_FALSE(target.IsDirty());
    }
}

// With applyDefaultInputs set, Setup itself delivers values and no SetInputProperties call is
// needed. Parameter 1 takes the default 6.0 of the replacing description instead of its own 2.0,
// and the unexported parameter 0 keeps 1.0.
TEST(AggregateFilterTest, SetupWithDefaultInputsHandsMembersTheExportedDefaults)
{
    CFilterChain chain(1);
    CSpyFilter spy;
    chain.AddFilter(&spy, false);
    const CParamInfo replacement(2, 0.0, 9.0, 6.0, "Replaced");
    chain.ExportLastFilterParamAs(1, &replacement);
    ProcessingSetup setup;
    setup.applyDefaultInputs = true;
    chain.Setup(48000.0, setup);
    EXPECT_EQ(spy.params, (std::vector<double>{1.0, 6.0}));
}

// Without a predicate, a value of at least 0.5 enables the member and anything else bypasses it.
// The limit itself enables. NaN bypasses because a comparison with it is false; a rule written as
// "not below 0.5" would let it through.
TEST(AggregateFilterTest, EnableParameterSwitchesTheMember)
{
    const struct
    {
        double value;
        bool bypassed;
    } cases[] = {{1.0, false}, {0.5, false}, {0.49, true}, {std::numeric_limits<double>::quiet_NaN(), true}};
    for (const auto& row : cases)
    {
        CFilterChain chain(1);
        CSpyFilter spy;
        chain.AddFilter(&spy, false);
        const int enable = chain.AddLastFilterBypassParam("On", true, nullptr);
        // A member takes one enable parameter; a second is refused with -1 and the first stays in
        // force.
        EXPECT_EQ(chain.AddLastFilterBypassParam("Again", true, nullptr), -1);
        chain.Setup(48000.0, ProcessingSetup());
        CFilterProperties values = FlaggedValues(chain, {row.value});
        // Even with clean flags the first split after Setup must read the enable value, or the
        // 0.49 row would leave the member at its default, switched on.
        values.ClearDirty();
        CFilterProperties target;
        chain.GetItem(0).SplitInputProperties(values, target);
        EXPECT_EQ(chain.GetItem(0).bypassManager->IsBypassed(), row.bypassed) << row.value;
        EXPECT_EQ(enable, 0);
    }
}

// Two members share one enable parameter but read it differently: the first by the half rule, the
// second through a predicate that returns true to enable. At 0.0 the first is therefore bypassed
// and the second runs.
TEST(AggregateFilterTest, BypassParamDefaultsOffAndPredicateReplacesTheHalfRule)
{
    CFilterChain chain(2);
    CSpyFilter first;
    chain.AddFilter(&first, false);
    const int enable = chain.AddLastFilterBypassParam("Active", false, nullptr);
    const auto& info = *chain.GetInputParamsInfo().GetAt(enable);
    EXPECT_EQ(info.GetDefaultValue(), 0.0);
    char* text = nullptr;
    info.GetValueToText().ValueToText(info.GetDefaultValue(), text);
    EXPECT_STREQ(text, "Off");
    // The converter allocates the text and the caller frees it with free. The check above is an
    // EXPECT, so this line is reached even when it fails.
    std::free(text);

    CSpyFilter second;
    chain.AddFilter(&second, false);
    chain.SetLastFilterEnableParam(enable, [](double value) { return value < 0.5; });
    // 99 is not a parameter of the chain, so the call is ignored and the earlier assignment stays,
    // as the next check shows.
    chain.SetLastFilterEnableParam(99, nullptr);
    EXPECT_EQ(chain.GetItem(1).enableParamIndex, enable);
    chain.Setup(48000.0, ProcessingSetup());
    CFilterProperties values = FlaggedValues(chain, {0.0});
    chain.SetInputProperties(values);
    EXPECT_TRUE(chain.GetItem(0).bypassManager->IsBypassed());
    EXPECT_FALSE(chain.GetItem(1).bypassManager->IsBypassed());
}

// A copied chain clones its members even when the source chain does not own them, so the copy can
// outlive the original spy. Its lists must be redirected to those clones.
TEST(AggregateFilterTest, CopiesOwnClonesAndReferToThem)
{
    CFilterChain chain(1);
    CSpyFilter spy;
    chain.AddFilter(&spy, false);
    chain.ExportLastFilterParam(0, nullptr, nullptr, nullptr);
    chain.ExportLastFilterParam(1, "My ", nullptr, nullptr);
    chain.AddLastFilterBypassParam("On", true, nullptr);
    std::unique_ptr<IFilter> clone(chain.Clone());
    const auto& copy = dynamic_cast<const CFilterChain&>(*clone);
    const IFilter* member = copy.GetItem(0).GetFilter();
    ASSERT_NE(member, &spy);
    // Parameter 0 was exported without a new name, so its entry is the member's own description
    // and has to point into the clone. Parameter 1 has a description made by the chain, and the
    // copy gets a separate one with the same name.
    EXPECT_EQ(copy.GetInputParamsInfo().GetAt(0), member->GetInputParamsInfo().GetAt(0));
    EXPECT_NE(copy.GetInputParamsInfo().GetAt(1), chain.GetInputParamsInfo().GetAt(1));
    EXPECT_STREQ(copy.GetInputParamsInfo().GetAt(1)->GetName(), "My B");
    EXPECT_NE(copy.GetItem(0).bypassManager, nullptr);

    // Copying a single item clones its member too.
    CAggregateFilter::CFilterItem item(chain.GetItem(0));
    EXPECT_NE(item.GetFilter(), &spy);
}

// Follows one curve the chain has itself and one exported from a member. A dirty flag is moved,
// not copied: it is set in the chain and cleared in the member, so a change is reported once.
TEST(AggregateFilterTest, OutputsAndTheirFlagsMoveFromMembers)
{
    CFilterChain chain(1);
    const int own = chain.AddOutputCurve(Orvik::DataModel::Objects::CCurveInfo("Own"));
    Orvik::Math::CConstantFunction ownCurve(7.0);
    chain.SetOwnOutputCurve(own, &ownCurve);
    // Cleared at the start, so that the check near the end can show that updates of the member
    // leave the flag of the chain's own curve alone.
    chain.GetOutputCurvesFlags().GetAt(own)->ClearDirty();
    COutputsFilter member;
    member.level.SetAt(0, 0.75);
    member.curveFlags.GetAt(0)->SetDirty();
    chain.AddFilter(&member, false);
    EXPECT_EQ(chain.ExportLastFilterOutputParams("Out ", nullptr), 0);
    EXPECT_EQ(chain.ExportLastFilterOutputCurves(nullptr, nullptr), 1);
    EXPECT_STREQ(chain.GetOutputParamsInfo().GetAt(0)->GetName(), "Out Level");
    EXPECT_TRUE(chain.GetOutputCurvesDirty().GetAt(1)->IsDirty()) << "moved by the export";
    EXPECT_FALSE(member.curveFlags.GetAt(0)->IsDirty());
    EXPECT_EQ(chain.GetOutputParamsValues().GetAt(0), 0.75);

    // The chain hands its flags out as const. Clearing this one by hand ensures that the flag seen
    // later comes from the update and not from the export.
    const_cast<Orvik::Core::IDirty*>(chain.GetOutputCurvesDirty().GetAt(1))->ClearDirty();
    member.level.SetAt(0, 0.5);
    member.curve.SetConstantValue(0.125);
    member.curveFlags.GetAt(0)->SetDirty();
    chain.UpdateOutputValues();
    chain.UpdateOutputData();
    EXPECT_EQ(chain.GetOutputParamsValues().GetAt(0), 0.5);
    EXPECT_EQ(chain.GetOutputCurvesValues().GetAt(1).Evaluate(0.0), 0.125);
    EXPECT_TRUE(chain.GetOutputCurvesDirty().GetAt(1)->IsDirty());
    EXPECT_FALSE(member.curveFlags.GetAt(0)->IsDirty());
    EXPECT_EQ(&chain.GetOutputCurvesValues().GetAt(own), &ownCurve) << "own curves are the owner's";
    EXPECT_FALSE(chain.GetOutputCurvesDirty().GetAt(own)->IsDirty());

    std::unique_ptr<IFilter> clone(chain.Clone());
    const auto* copied =
        dynamic_cast<const COutputsFilter*>(dynamic_cast<const CFilterChain&>(*clone).GetItem(0).GetFilter());
    ASSERT_NE(copied, nullptr);
    // Index 1 in the chain is index 0 in the member, as the chain's own curve comes first. The
    // clone must refer to the curve of its cloned member; the old address would tie it to an
    // object it does not hold.
    EXPECT_EQ(&clone->GetOutputCurvesValues().GetAt(1), &copied->curve);
    EXPECT_EQ(clone->GetOutputCurvesInfo().GetAt(1), copied->GetOutputCurvesInfo().GetAt(0));
}

// With no members, the "Last" calls have nothing to act on and return -1. An item without a filter
// reports false for silence instead of calling through a null pointer.
TEST(AggregateFilterTest, EmptyAggregateAndMemberlessItem)
{
    CFilterChain chain(0);
    EXPECT_FALSE(chain.NeedsProcessing(ProcessContext()));
    EXPECT_TRUE(chain.PassesMIDIThrough());
    EXPECT_FALSE(chain.KeepsTailWhenBypassed());
    EXPECT_EQ(chain.ExportLastFilterParams("A", nullptr, nullptr), -1);
    EXPECT_EQ(chain.AddLastFilterBypassParam("On", true, nullptr), -1);
    CAggregateFilter::CFilterItem item;
    EXPECT_FALSE(item.ProcessItemSilence(ProcessContext()));
}

// The chain takes the widest member: 4 inputs remain after a member with 2 is added. An explicitly
// given layout is fixed, so the second chain stays at 1 input although its member has 2.
TEST(AggregateFilterTest, ProcessInfoWidensUntilGiven)
{
    CFilterChain chain(2);
    CSpyFilter wide(CProcessInfo(4, 2));
    CSpyFilter narrow(CProcessInfo(2, 2));
    chain.AddFilter(&wide, false);
    chain.AddFilter(&narrow, false);
    EXPECT_EQ(chain.GetProcessInfo().GetInputs().GetCount(), 4);
    EXPECT_EQ(chain.GetProcessInfo().GetOutputs().GetCount(), 2);

    CFilterChain fixed(1);
    fixed.SetProcessInfo(CProcessInfo(1, 1));
    fixed.AddFilter(&narrow, false);
    EXPECT_EQ(fixed.GetProcessInfo().GetInputs().GetCount(), 1);
}
} // namespace
