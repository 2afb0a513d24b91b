/*
 * Runs an aggregate once it has been built: it copies the object graph, passes setup, suspension
 * and reset on to the members, splits incoming properties among them and gathers their exported
 * outputs. Copying clones the items first and then redirects the table entries, each a list
 * address with an index. Setup stores the configuration index before it reads channel counts, sets
 * up the members, sizes the scratch rows and can end by sending defaults through
 * SetInputProperties. UpdateOutputValues fetches numeric outputs; UpdateOutputData fetches
 * strings, curves, surfaces and custom properties with their change flags.
 */
#include "dsp/CAggregateFilter.h"

#include "dsp/IOConfigurationChoice.h"

#include <algorithm>

namespace Orvik::Audio::DSP
{
namespace
{
// Points an input table entry of a copy at the copy's own list or at the
// clone of the member whose list the source entry named.
template <class Info, class ListOf>
void RemapInputTable(Containers::TConstVectorMapper<Info>& table,
                     const Containers::IConstVector<Info>& sourceOwn,
                     const Containers::IConstVector<Info>& own, const CAggregateFilter& source,
                     const CAggregateFilter& copy, ListOf listOf)
{
    // A copied entry still holds the source's list address, so it is recognised by comparing
    // addresses, not contents. Just the list pointer changes and the index is kept: {&sourceOwn,
    // 3} becomes {&own, 3}.
    for (int n = 0; n < table.GetCount(); ++n)
    {
        auto& entry = table.GetEntries()[n];
        if (entry.list == &sourceOwn)
        {
            entry.list = &own;
            continue;
        }
        // The own list did not match, so a member's list is searched for. Items were copied in
        // order, so an entry that names the list of source item 2 moves to the list of the clone
        // in item 2.
        for (int i = 0; i < source.GetItemCount(); ++i)
        {
            const IFilter* member = source.GetItem(i).GetFilter();
            if (member != nullptr && entry.list == &listOf(*member))
            {
                entry.list = &listOf(*copy.GetItem(i).GetFilter());
                break;
            }
        }
    }
}

template <class Info, class Pairs, class ListOf>
void RemapOutputTable(Containers::TConstVectorMapper<Info>& table, const Pairs& pairs,
                      const Containers::IConstVector<Info>& own, const CAggregateFilter& copy, ListOf listOf)
{
    for (int n = 0; n < table.GetCount(); ++n)
    {
        const int item = pairs[static_cast<std::size_t>(n)].filterIndex;
        auto& entry = table.GetEntries()[n];
        entry.list = item < 0 ? &own : &listOf(*copy.GetItem(item).GetFilter());
    }
}

// Takes member output k's value and moves its flag; own entries and items
// without member are skipped.
template <class Pairs, class Apply>
void CopyOutputObjects(const CAggregateFilter& aggregate, const Pairs& pairs, Apply apply)
{
    // n is both the entry's position in the aggregate's table and its slot in the matching value
    // and flag vectors, while pairs[n].index counts inside the member. With pairs[2] equal to {1,
    // 0}, apply receives 2, the member of item 1 and 0.
    for (std::size_t n = 0; n < pairs.size(); ++n)
    {
        if (pairs[n].filterIndex < 0)
        {
            // An own entry has no member to read from, and skipping it keeps the object that the
            // derived class stored there.
            continue;
        }
        const IFilter* member = aggregate.GetItem(pairs[n].filterIndex).GetFilter();
        if (member != nullptr)
        {
            apply(static_cast<int>(n), *member, pairs[n].index);
        }
    }
}

} // namespace

CAggregateFilter::CAggregateFilter(int count)
{
    // The count is a capacity hint and not a limit. A negative value is raised to 0, since
    // converting it to std::size_t would ask for a huge reservation.
    m_items.reserve(static_cast<std::size_t>(std::max(count, 0)));
}

// The initialisers copy the tables and value vectors as they are, so at first they can still refer
// to the source's lists and objects. The body therefore has a fixed order: clone the items,
// redirect the tables through them, then fetch the output objects from the clones.
CAggregateFilter::CAggregateFilter(const CAggregateFilter& other)
    : IFilter(), m_scratchProperties(other.m_scratchProperties),
      m_scratchVariations(other.m_scratchVariations), m_bypassed(other.m_bypassed),
      m_itemRampTime(other.m_itemRampTime), m_ownParams(other.m_ownParams), m_ownStrings(other.m_ownStrings),
      m_ownCurves(other.m_ownCurves), m_ownSurfaces(other.m_ownSurfaces),
      m_ownCustomProperties(other.m_ownCustomProperties), m_processInfo(other.m_processInfo),
      m_autoProcessInfo(other.m_autoProcessInfo), m_ioConfigurationIndex(other.m_ioConfigurationIndex),
      m_productInfo(other.m_productInfo), m_inputParams(other.m_inputParams),
      m_inputStrings(other.m_inputStrings), m_inputCurves(other.m_inputCurves),
      m_inputSurfaces(other.m_inputSurfaces), m_inputCustomProperties(other.m_inputCustomProperties),
      m_outputParams(other.m_outputParams), m_privateOutputParams(other.m_privateOutputParams),
      m_outputStrings(other.m_outputStrings), m_outputCurves(other.m_outputCurves),
      m_outputSurfaces(other.m_outputSurfaces), m_outputCustomProperties(other.m_outputCustomProperties),
      m_outputParamValues(other.m_outputParamValues),
      m_privateOutputParamValues(other.m_privateOutputParamValues),
      m_outputStringValues(other.m_outputStringValues), m_outputCurveValues(other.m_outputCurveValues),
      m_outputSurfaceValues(other.m_outputSurfaceValues),
      m_outputCustomPropertyValues(other.m_outputCustomPropertyValues),
      m_outputStringFlags(other.m_outputStringFlags), m_outputCurveFlags(other.m_outputCurveFlags),
      m_outputSurfaceFlags(other.m_outputSurfaceFlags),
      m_outputCustomPropertyFlags(other.m_outputCustomPropertyFlags)
{
    inputChannels = other.inputChannels;
    outputChannels = other.outputChannels;
    m_items.reserve(other.m_items.capacity());
    for (const auto& item : other.m_items)
    {
        m_items.push_back(std::make_unique<CFilterItem>(*item));
    }
    using namespace DataModel::Objects;
    RemapInputTable(
        m_inputParams, other.m_ownParams, m_ownParams, other, *this,
        [](const IFilter& f) -> auto& { return f.GetInputParamsInfo(); });
    RemapInputTable(
        m_inputStrings, other.m_ownStrings, m_ownStrings, other, *this,
        [](const IFilter& f) -> auto& { return f.GetInputStringsInfo(); });
    RemapInputTable(
        m_inputCustomProperties, other.m_ownCustomProperties, m_ownCustomProperties, other, *this,
        [](const IFilter& f) -> auto& { return f.GetInputCustomPropertiesInfo(); });
    RemapOutputTable(
        m_outputParams.infos, m_outputParams.pairs, m_ownParams, *this,
        [](const IFilter& f) -> auto& { return f.GetOutputParamsInfo(); });
    RemapOutputTable(
        m_privateOutputParams.infos, m_privateOutputParams.pairs, m_ownParams, *this,
        [](const IFilter& f) -> auto& { return f.GetPrivateOutputParamsInfo(); });
    RemapOutputTable(
        m_outputStrings.infos, m_outputStrings.pairs, m_ownStrings, *this,
        [](const IFilter& f) -> auto& { return f.GetOutputStringsInfo(); });
    RemapOutputTable(
        m_outputCurves.infos, m_outputCurves.pairs, m_ownCurves, *this,
        [](const IFilter& f) -> auto& { return f.GetOutputCurvesInfo(); });
    RemapOutputTable(
        m_outputSurfaces.infos, m_outputSurfaces.pairs, m_ownSurfaces, *this,
        [](const IFilter& f) -> auto& { return f.GetOutputSurfacesInfo(); });
    RemapOutputTable(
        m_outputCustomProperties.infos, m_outputCustomProperties.pairs, m_ownCustomProperties, *this,
        [](const IFilter& f) -> auto& { return f.GetOutputCustomPropertiesInfo(); });
    // Replaces the copied value pointers of exported outputs with those of the clones. Flags are
    // not moved, because the flag vectors were copied above with the source's state; a change
    // still pending in a clone waits for the first UpdateOutputData.
    RefreshOutputObjects(false);
}

CAggregateFilter::~CAggregateFilter() = default;

void CAggregateFilter::MoveFlag(const Containers::IConstVector<Core::IDirty>& memberFlags, int index,
                                Core::IDirty& flag)
{
    Core::IDirty& memberFlag = const_cast<Core::IDirty&>(*memberFlags.GetAt(index));
    // A clean member flag leaves the aggregate's flag as it is. Copying the state instead would
    // erase a change from an earlier block that the consumer has not read yet.
    if (memberFlag.IsDirty())
    {
        flag.SetDirty();
        memberFlag.ClearDirty();
    }
}

const IIOConfiguration& CAggregateFilter::GetItemConfiguration(const CFilterItem& item)
{
    // The result is returned by reference, so the empty configuration needs static storage; a
    // local object would be gone when the caller reads it.
    static const CIOConfiguration none;
    return item.GetFilter() != nullptr ? item.GetFilter()->GetCurrentIOConfiguration() : none;
}

void CAggregateFilter::Setup(double rate, const ProcessingSetup& setup)
{
    sampleRate = rate;
    m_ioConfigurationIndex = setup.ioConfigurationIndex;
    const IIOConfiguration& configuration = GetCurrentIOConfiguration();
    // A negative count leaves the choice to the configuration: -1 with a two-input configuration
    // gives 2, whereas 0 is kept as a real count of no channels. The configuration index has to be
    // stored before this lookup.
    inputChannels = setup.inputChannels >= 0 ? setup.inputChannels : configuration.GetInputs().GetCount();
    outputChannels = setup.outputChannels >= 0 ? setup.outputChannels : configuration.GetOutputs().GetCount();
    for (int i = 0; i < GetItemCount(); ++i)
    {
        CFilterItem& item = GetItem(i);
        item.sendAll = true;
        ProcessingSetup adapted = setup;
        // The index counts the aggregate's configurations and has no meaning in a member's own
        // list, so it is cleared before AdaptSetupForItem makes its choice for this member.
        adapted.ioConfigurationIndex = -1;
        // This virtual call comes before the null check, so an override has to cope with an item
        // that has no member, as the base version does.
        AdaptSetupForItem(adapted, i);
        if (item.GetFilter() == nullptr)
        {
            continue;
        }
        item.GetFilter()->Setup(rate, adapted);
        if (item.bypassManager)
        {
            item.bypassManager->Prepare(item.GetFilter(), rate, setup.maxBlockSize);
            item.bypassManager->SetRampTime(m_itemRampTime);
        }
    }
    const int rows = std::max(setup.variationsCount, 1);
    // AddFilter has grown this count to the largest parameter count among the members, so one row
    // fits whichever member is being split: members with 3 and 7 parameters give rows of 7.
    const int params = m_scratchProperties.GetParamsValues().GetCount();
    for (int kind = 0; kind < kFilterPropertyKinds; ++kind)
    {
        CVariationRows& collection = m_scratchVariations.GetRows(kind);
        collection.GetElements().SetSize(rows, false);
        if (kind == kFilterParams)
        {
            for (int r = 0; r < rows; ++r)
            {
                collection.GetElements().GetData()[r].SetCount(params);
            }
        }
    }
    // Comes last, when the members and the scratch rows are ready to receive values. The defaults
    // take the same route as a live snapshot.
    if (setup.applyDefaultInputs)
    {
        CFilterProperties defaults;
        defaults.InitFromDefaults(*this);
        SetInputProperties(defaults);
    }
}

void CAggregateFilter::AdaptSetupForItem(ProcessingSetup& setup, int item)
{
    const IFilter* member = GetItem(item).GetFilter();
    if (member == nullptr)
    {
        return;
    }
    const IIOConfiguration& configuration = GetCurrentIOConfiguration();
    if (setup.inputChannels < 0)
    {
        setup.inputChannels = configuration.GetInputs().GetCount();
    }
    if (setup.outputChannels < 0)
    {
        setup.outputChannels = configuration.GetOutputs().GetCount();
    }
    AdaptSetupToIOConfiguration(member->GetProcessInfo(), setup);
}

void CAggregateFilter::Suspend()
{
    for (const auto& item : m_items)
    {
        if (item->GetFilter() != nullptr)
        {
            item->GetFilter()->Suspend();
        }
    }
}

void CAggregateFilter::SetInputProperties(const IConstFilterProperties& properties)
{
    bool dirty = false;
    for (int kind = 0; kind < kFilterPropertyKinds && !dirty; ++kind)
    {
        const Containers::IConstVector<Core::IDirty>& flags = properties.GetDirtyFlags(kind);
        for (int i = 0; i < flags.GetCount() && !dirty; ++i)
        {
            dirty = flags.GetAt(i)->IsDirty();
        }
    }
    if (!dirty)
    {
        return;
    }
    for (const auto& item : m_items)
    {
        if (item->GetFilter() == nullptr)
        {
            continue;
        }
        if (item->SplitInputProperties(properties, m_scratchProperties))
        {
            item->GetFilter()->SetInputProperties(m_scratchProperties);
        }
        // Runs whether or not the member was called, because the next item fills the same scratch
        // and must not meet this member's values.
        m_scratchProperties.ReleaseValues();
    }
}

const IIOConfiguration& CAggregateFilter::GetCurrentIOConfiguration() const
{
    return GetIOConfiguration(m_processInfo, m_ioConfigurationIndex);
}

bool CAggregateFilter::NeedsProcessing(const ProcessContext& context) const
{
    // A context with inputs or the processed flag settles the answer without asking the members.
    // Otherwise one member that needs processing is enough, and an aggregate without members
    // answers false.
    if (context.inputs != nullptr || processed)
    {
        return true;
    }
    return std::any_of(m_items.begin(), m_items.end(),
                       [&context](const std::unique_ptr<CFilterItem>& item) {
                           return item->GetFilter() != nullptr && item->GetFilter()->NeedsProcessing(context);
                       });
}

void CAggregateFilter::Reset()
{
    for (const auto& item : m_items)
    {
        if (item->GetFilter() != nullptr)
        {
            item->GetFilter()->Reset();
        }
        if (item->bypassManager)
        {
            item->bypassManager->ResetRamp();
        }
    }
}

bool CAggregateFilter::KeepsTailWhenBypassed() const
{
    return std::any_of(m_items.begin(), m_items.end(),
                       [](const std::unique_ptr<CFilterItem>& item)
                       {
                           // The manager decides when there is one, and the member's own answer is
                           // then not consulted. One item that keeps a tail is enough for the
                           // whole aggregate.
                           if (item->bypassManager)
                           {
                               return item->bypassManager->KeepsTail();
                           }
                           return item->GetFilter() != nullptr && item->GetFilter()->KeepsTailWhenBypassed();
                       });
}

bool CAggregateFilter::PassesMIDIThrough() const
{
    // One blocking member is enough for false. An item without member lets MIDI through, and with
    // no items at all std::all_of gives true.
    return std::all_of(m_items.begin(), m_items.end(),
                       [](const std::unique_ptr<CFilterItem>& item)
                       { return item->GetFilter() == nullptr || item->GetFilter()->PassesMIDIThrough(); });
}

void CAggregateFilter::UpdateOutputValues()
{
    // The members refresh first and the copying follows in separate passes, so the passes below
    // read the values of this update and not of the previous one.
    for (const auto& item : m_items)
    {
        if (item->GetFilter() != nullptr)
        {
            item->GetFilter()->UpdateOutputValues();
        }
    }
    CopyOutputObjects(*this, m_outputParams.pairs,
                      [this](int n, const IFilter& member, int k)
                      { m_outputParamValues.SetAt(n, member.GetOutputParamsValues().GetAt(k)); });
    CopyOutputObjects(*this, m_privateOutputParams.pairs,
                      [this](int n, const IFilter& member, int k) {
                          m_privateOutputParamValues.SetAt(n, member.GetPrivateOutputParamsValues().GetAt(k));
                      });
}

void CAggregateFilter::UpdateOutputData()
{
    for (const auto& item : m_items)
    {
        if (item->GetFilter() != nullptr)
        {
            item->GetFilter()->UpdateOutputData();
        }
    }
    RefreshOutputObjects(true);
}

void CAggregateFilter::RefreshOutputObjects(bool moveFlags)
{
    // Values are fetched anew at each call, since a member may hand out another pointer after its
    // update. The aggregate borrows the text or object behind it, so the member has to keep it
    // alive.
    CopyOutputObjects(*this, m_outputStrings.pairs,
                      [this, moveFlags](int n, const IFilter& member, int k)
                      {
                          m_outputStringValues.SetAt(n, member.GetOutputStringsValues().GetAt(k));
                          if (moveFlags)
                          {
                              MoveFlag(member.GetOutputStringsDirty(), k, *m_outputStringFlags.GetAt(n));
                          }
                      });
    CopyOutputObjects(*this, m_outputCurves.pairs,
                      [this, moveFlags](int n, const IFilter& member, int k)
                      {
                          m_outputCurveValues.Set(n, &member.GetOutputCurvesValues().GetAt(k));
                          if (moveFlags)
                          {
                              MoveFlag(member.GetOutputCurvesDirty(), k, *m_outputCurveFlags.GetAt(n));
                          }
                      });
    CopyOutputObjects(*this, m_outputSurfaces.pairs,
                      [this, moveFlags](int n, const IFilter& member, int k)
                      {
                          m_outputSurfaceValues.Set(n, &member.GetOutputSurfacesValues().GetAt(k));
                          if (moveFlags)
                          {
                              MoveFlag(member.GetOutputSurfacesDirty(), k, *m_outputSurfaceFlags.GetAt(n));
                          }
                      });
    CopyOutputObjects(
        *this, m_outputCustomProperties.pairs,
        [this, moveFlags](int n, const IFilter& member, int k)
        {
            m_outputCustomPropertyValues.Set(n, &member.GetOutputCustomPropertiesValues().GetAt(k));
            if (moveFlags)
            {
                MoveFlag(member.GetOutputCustomPropertiesDirty(), k, *m_outputCustomPropertyFlags.GetAt(n));
            }
        });
}
} // namespace Orvik::Audio::DSP
