// The building operations of the aggregate: members, own parameters and the
// exports of members' descriptions.
#include "dsp/CAggregateFilter.h"

#include "datamodel/objects/CEnumToText.h"
#include "datamodel/objects/CNamedObjectsFactoryAggregate.h"
#include "datamodel/objects/ParamValueType.h"
#include "foundation/runtime/IClonableNamedObjectsFactory.h"

#include <algorithm>
#include <string>

namespace Orvik::Audio::DSP
{
namespace
{
using namespace DataModel::Objects;

// The MakeInfo overloads give each description interface its concrete stored type, so MakeRenamed
// and AppendEntry can be written once for the five kinds. The result is returned by value, ready
// to be renamed or placed in an own list.
CParamInfo MakeInfo(const IConstParamInfo& description)
{
    return CParamInfo(description);
}
CStringInfo MakeInfo(const IConstStringInfo& description)
{
    CStringInfo info;
    info.Copy(description);
    return info;
}
CCurveInfo MakeInfo(const IConstCurveInfo& description)
{
    CCurveInfo info;
    info.Copy(description);
    return info;
}
CSurfaceInfo MakeInfo(const IConstSurfaceInfo& description)
{
    return CSurfaceInfo(description);
}
CCustomPropertyInfo MakeInfo(const IConstCustomPropertyInfo& description)
{
    return CCustomPropertyInfo(description);
}

// A copy of the description named prefix + its name + suffix.
template <class Info> auto MakeRenamed(const Info& description, const char* prefix, const char* suffix)
{
    auto copy = MakeInfo(description);
    // A null prefix or suffix counts as empty text: "Low ", "Gain" and null give "Low Gain". The
    // description's name itself must not be null, because std::string cannot append a null
    // pointer.
    const std::string name = std::string(prefix != nullptr ? prefix : "") + description.GetName() +
                             (suffix != nullptr ? suffix : "");
    copy.SetName(name.c_str());
    return copy;
}

template <class Flags> void AppendFlag(Flags& flags)
{
    const int n = flags.GetCount();
    flags.GetElements().SetSize(n + 1, false);
    flags.GetElements().GetData()[n].ClearDirty();
}

} // namespace

CAggregateFilter::CFilterItem* CAggregateFilter::LastItem()
{
    if (m_items.empty() || m_items.back()->GetFilter() == nullptr)
    {
        return nullptr;
    }
    return m_items.back().get();
}

// Appends the item, grows the shared scratch storage to fit the filter and, in automatic mode,
// widens the channel layout. The filter must not be null, since its lists are read at once.
// Nothing is exported yet, so its parameters stay invisible until an export operation follows.
int CAggregateFilter::AddFilter(IFilter* filter, bool owned)
{
    m_items.push_back(std::make_unique<CFilterItem>());
    m_items.back()->SetFilter(filter, owned);
    // The counts are indexed by kind below, so their order has to follow the numbering of the
    // property kinds.
    const int counts[kFilterPropertyKinds] = {
        filter->GetInputParamsInfo().GetCount(), filter->GetInputStringsInfo().GetCount(),
        filter->GetInputCurvesInfo().GetCount(), filter->GetInputSurfacesInfo().GetCount(),
        filter->GetInputCustomPropertiesInfo().GetCount()};
    for (int kind = 0; kind < kFilterPropertyKinds; ++kind)
    {
        for (CFilterProperties* properties :
             {&m_scratchProperties, &m_scratchVariations.GetCurrentProperties(),
              &m_scratchVariations.GetNextProperties()})
        {
            // The scratch objects are shared by the items, so a count grows and does not shrink:
            // adding filters with 3, 7 and 5 parameters takes it to 3, 7 and 7.
            properties->SetItemCount(kind, std::max(properties->GetItemCount(kind), counts[kind]));
        }
    }
    // Without an explicit layout, the aggregate offers as many channels as its widest member on
    // each side. With 2 inputs and 2 outputs so far, a member with 1 and 6 gives 2 and 6.
    if (m_autoProcessInfo)
    {
        const IIOConfiguration& member = filter->GetProcessInfo();
        const int inputs = member.GetInputs().GetCount();
        const int outputs = member.GetOutputs().GetCount();
        if (m_processInfo.inputs.GetCount() < inputs || m_processInfo.outputs.GetCount() < outputs)
        {
            CProcessInfo widened(std::max(inputs, m_processInfo.inputs.GetCount()),
                                 std::max(outputs, m_processInfo.outputs.GetCount()));
            m_processInfo = widened;
        }
    }
    return GetItemCount() - 1;
}

int CAggregateFilter::AddInputParam(const IConstParamInfo& description)
{
    // The template argument is spelled out because nullptr offers no list type to deduce it from.
    // The entry rests on the description alone, and the parameter affects a member once a mapping
    // or an enable parameter names it.
    return AppendEntry<IConstParamInfo>(m_inputParams, m_ownParams, nullptr, 0, &description);
}

void CAggregateFilter::ReserveInputParams(int count)
{
    const int n = m_ownParams.GetCount();
    // Growing and shrinking back leaves the count unchanged and aims at the storage: with 2
    // parameters and a count of 10, the size goes to 10 and returns to 2. A count below the
    // present number changes nothing.
    m_ownParams.GetElements().SetSize(std::max(n, count), false);
    m_ownParams.GetElements().SetSize(n, false);
}

template <class Info, class Own>
int CAggregateFilter::AppendEntry(Containers::TConstVectorMapper<Info>& table, Own& own,
                                  const Containers::IConstVector<Info>* memberList, int index,
                                  const Info* description)
{
    const int n = table.GetCount();
    typename Containers::TConstVectorMapper<Info>::Entry entry{memberList, index};
    if (description != nullptr)
    {
        const int m = own.GetCount();
        own.GetElements().SetSize(m + 1, false);
        own.GetElements().GetData()[m] = MakeInfo(*description);
        // The member's list is given up in favour of the copy just stored. The entry keeps a list
        // and a position instead of a pointer to the description, so later growth of own does not
        // disturb it. With 4 table entries and 1 own description, the new entry is {&own, 1} and 4
        // is returned.
        entry = {&own, m};
    }
    table.GetEntries().Resize(n + 1, entry);
    table.GetEntries()[n] = entry;
    return n;
}

int CAggregateFilter::ExportFilterParam(int item, int param, const char* prefix, const char* suffix,
                                        const Runtime::IClonableNamedObjectsFactory* metadata)
{
    if (item < 0 || item >= GetItemCount() || GetItem(item).GetFilter() == nullptr)
    {
        return -1;
    }
    const auto& params = GetItem(item).GetFilter()->GetInputParamsInfo();
    if (param < 0 || param >= params.GetCount())
    {
        return -1;
    }
    // Nothing has to change, so the entry refers to the member's own description and no copy is
    // stored.
    if (prefix == nullptr && suffix == nullptr && metadata == nullptr)
    {
        return ExportFilterParamAs(item, param, nullptr);
    }
    CParamInfo copy = MakeRenamed(*params.GetAt(param), prefix, suffix);
    if (metadata != nullptr)
    {
        const Runtime::IClonableNamedObjectsFactory* existing = copy.GetMetaData();
        if (existing != nullptr)
        {
            // Both sources are kept, with the caller's metadata placed ahead of the member's. Each
            // is cloned, so the chain does not hold the objects passed in. The existing one has to
            // be cloned before AttachMetaData replaces it in the copy.
            auto* chain = new CNamedObjectsFactoryAggregate();
            chain->Append(metadata->Clone());
            chain->Append(existing->Clone());
            copy.AttachMetaData(chain, true);
        }
        else
        {
            copy.SetMetaData(metadata);
        }
    }
    // The local copy may be passed by address because AppendEntry stores a copy of its own before
    // returning.
    return ExportFilterParamAs(item, param, &copy);
}

// Works in two steps: the table entry makes the parameter visible, and the mapper makes the member
// follow it. param has to be valid for the member, as it is used as an index without a test.
int CAggregateFilter::ExportFilterParamAs(int item, int param, const IConstParamInfo* description)
{
    if (item < 0 || item >= GetItemCount() || GetItem(item).GetFilter() == nullptr)
    {
        return -1;
    }
    CFilterItem& target = GetItem(item);
    const int n = AppendEntry(m_inputParams, m_ownParams, &target.GetFilter()->GetInputParamsInfo(), param,
                              description);
    // Scale 1.0 and offset 0.0 pass the value on unchanged. A second export of the same parameter
    // adds another table entry but overwrites this mapper, so the member then follows the later
    // one.
    target.paramMappers[static_cast<std::size_t>(param)] = CFilterParamMapper{n, 1.0, 0.0};
    return n;
}

int CAggregateFilter::ExportLastFilterParam(int param, const char* prefix, const char* suffix,
                                            const Runtime::IClonableNamedObjectsFactory* metadata)
{
    return m_items.empty() ? -1 : ExportFilterParam(GetItemCount() - 1, param, prefix, suffix, metadata);
}

int CAggregateFilter::ExportLastFilterParamAs(int param, const IConstParamInfo* description)
{
    return m_items.empty() ? -1 : ExportFilterParamAs(GetItemCount() - 1, param, description);
}

int CAggregateFilter::ExportLastFilterParams(const char* prefix, const char* suffix,
                                             const Runtime::IClonableNamedObjectsFactory* metadata)
{
    CFilterItem* last = LastItem();
    if (last == nullptr)
    {
        return -1;
    }
    int result = -1;
    for (int k = 0; k < last->GetFilter()->GetInputParamsInfo().GetCount(); ++k)
    {
        // Each call appends one entry. A member with 3 parameters exported into a table of 5 gets
        // 5, 6 and 7, and 7 is returned; without parameters the result stays -1.
        result = ExportLastFilterParam(k, prefix, suffix, metadata);
    }
    return result;
}

template <class Info, class Own, class Single>
int CAggregateFilter::ExportAll(const Containers::IConstVector<Info>& memberList, const char* prefix,
                                const char* suffix, Single single)
{
    int result = -1;
    for (int k = 0; k < memberList.GetCount(); ++k)
    {
        // Null for both leaves the description to the member. Otherwise a renamed copy lives for
        // one round of the loop, which is enough because single has it copied before it returns.
        if (prefix == nullptr && suffix == nullptr)
        {
            result = single(k, nullptr);
        }
        else
        {
            const auto copy = MakeRenamed(*memberList.GetAt(k), prefix, suffix);
            result = single(k, &copy);
        }
    }
    return result;
}

int CAggregateFilter::ExportLastFilterString(int index, const IConstStringInfo* description)
{
    CFilterItem* last = LastItem();
    if (last == nullptr)
    {
        return -1;
    }
    const int n = AppendEntry(m_inputStrings, m_ownStrings, &last->GetFilter()->GetInputStringsInfo(), index,
                              description);
    // Connects the member's string to table entry n; without this the entry would be visible but
    // tied to no member. The index has to be a valid position, as it is not tested.
    last->stringMap[static_cast<std::size_t>(index)] = n;
    return n;
}

int CAggregateFilter::ExportLastFilterStrings(const char* prefix, const char* suffix)
{
    CFilterItem* last = LastItem();
    return last == nullptr
               ? -1
               : ExportAll<IConstStringInfo, CStringInfos>(
                     last->GetFilter()->GetInputStringsInfo(), prefix, suffix,
                     [this](int k, const IConstStringInfo* d) { return ExportLastFilterString(k, d); });
}

int CAggregateFilter::ExportLastFilterCustomProperty(int index, const IConstCustomPropertyInfo* description)
{
    CFilterItem* last = LastItem();
    if (last == nullptr)
    {
        return -1;
    }
    const int n = AppendEntry(m_inputCustomProperties, m_ownCustomProperties,
                              &last->GetFilter()->GetInputCustomPropertiesInfo(), index, description);
    last->customPropertyMap[static_cast<std::size_t>(index)] = n;
    return n;
}

int CAggregateFilter::ExportLastFilterCustomProperties(const char* prefix, const char* suffix)
{
    CFilterItem* last = LastItem();
    return last == nullptr ? -1
                           : ExportAll<IConstCustomPropertyInfo, CCustomPropertyInfos>(
                                 last->GetFilter()->GetInputCustomPropertiesInfo(), prefix, suffix,
                                 [this](int k, const IConstCustomPropertyInfo* d)
                                 { return ExportLastFilterCustomProperty(k, d); });
}

template <class Info, class Own>
int CAggregateFilter::ExportOutput(OutputTable<Info>& table, Own& own,
                                   const Containers::IConstVector<Info>& memberList, int index,
                                   const Info* description)
{
    const int n = AppendEntry(table.infos, own, &memberList, index, description);
    // The pair is written even when a description replaces the member's, because the entry then
    // names the own list while the value still comes from the member. Output 4 of the third item
    // is recorded as {2, 4}.
    table.pairs.push_back(MappedFilterItem{GetItemCount() - 1, index});
    return n;
}

int CAggregateFilter::ExportLastFilterOutputParam(int index, const IConstParamInfo* description)
{
    CFilterItem* last = LastItem();
    if (last == nullptr)
    {
        return -1;
    }
    const IFilter& member = *last->GetFilter();
    const int n = ExportOutput(m_outputParams, m_ownParams, member.GetOutputParamsInfo(), index, description);
    // The value vector grows with the table to keep one slot per output. Storing the present value
    // at once makes the output readable before the first UpdateOutputValues.
    m_outputParamValues.SetCount(n + 1);
    m_outputParamValues.SetAt(n, member.GetOutputParamsValues().GetAt(index));
    return n;
}

int CAggregateFilter::ExportLastFilterOutputParams(const char* prefix, const char* suffix)
{
    CFilterItem* last = LastItem();
    return last == nullptr
               ? -1
               : ExportAll<IConstParamInfo, CParamInfos>(
                     last->GetFilter()->GetOutputParamsInfo(), prefix, suffix,
                     [this](int k, const IConstParamInfo* d) { return ExportLastFilterOutputParam(k, d); });
}

int CAggregateFilter::ExportLastFilterPrivateOutputParam(int index, const IConstParamInfo* description)
{
    CFilterItem* last = LastItem();
    if (last == nullptr)
    {
        return -1;
    }
    const IFilter& member = *last->GetFilter();
    const int n = ExportOutput(m_privateOutputParams, m_ownParams, member.GetPrivateOutputParamsInfo(), index,
                               description);
    m_privateOutputParamValues.SetCount(n + 1);
    m_privateOutputParamValues.SetAt(n, member.GetPrivateOutputParamsValues().GetAt(index));
    return n;
}

int CAggregateFilter::ExportLastFilterPrivateOutputParams(const char* prefix, const char* suffix)
{
    CFilterItem* last = LastItem();
    return last == nullptr ? -1
                           : ExportAll<IConstParamInfo, CParamInfos>(
                                 last->GetFilter()->GetPrivateOutputParamsInfo(), prefix, suffix,
                                 [this](int k, const IConstParamInfo* d)
                                 { return ExportLastFilterPrivateOutputParam(k, d); });
}

int CAggregateFilter::ExportLastFilterOutputString(int index, const IConstStringInfo* description)
{
    CFilterItem* last = LastItem();
    if (last == nullptr)
    {
        return -1;
    }
    const IFilter& member = *last->GetFilter();
    const int n =
        ExportOutput(m_outputStrings, m_ownStrings, member.GetOutputStringsInfo(), index, description);
    m_outputStringValues.SetCount(n + 1);
    m_outputStringValues.SetAt(n, member.GetOutputStringsValues().GetAt(index));
    // The flag has to exist before MoveFlag can write to it. Moving takes over a change that was
    // pending in the member and clears it there, so the consumer learns of it from the aggregate.
    AppendFlag(m_outputStringFlags);
    MoveFlag(member.GetOutputStringsDirty(), index, *m_outputStringFlags.GetAt(n));
    return n;
}

int CAggregateFilter::ExportLastFilterOutputStrings(const char* prefix, const char* suffix)
{
    CFilterItem* last = LastItem();
    return last == nullptr
               ? -1
               : ExportAll<IConstStringInfo, CStringInfos>(
                     last->GetFilter()->GetOutputStringsInfo(), prefix, suffix,
                     [this](int k, const IConstStringInfo* d) { return ExportLastFilterOutputString(k, d); });
}

int CAggregateFilter::ExportLastFilterOutputCurve(int index, const IConstCurveInfo* description)
{
    CFilterItem* last = LastItem();
    if (last == nullptr)
    {
        return -1;
    }
    const IFilter& member = *last->GetFilter();
    const int n = ExportOutput(m_outputCurves, m_ownCurves, member.GetOutputCurvesInfo(), index, description);
    // Append relies on one stored value per table entry, so that the new value lands at index n.
    // The function is borrowed and must stay alive in the member.
    m_outputCurveValues.Append(&member.GetOutputCurvesValues().GetAt(index));
    AppendFlag(m_outputCurveFlags);
    MoveFlag(member.GetOutputCurvesDirty(), index, *m_outputCurveFlags.GetAt(n));
    return n;
}

int CAggregateFilter::ExportLastFilterOutputCurves(const char* prefix, const char* suffix)
{
    CFilterItem* last = LastItem();
    return last == nullptr
               ? -1
               : ExportAll<IConstCurveInfo, CCurveInfos>(
                     last->GetFilter()->GetOutputCurvesInfo(), prefix, suffix,
                     [this](int k, const IConstCurveInfo* d) { return ExportLastFilterOutputCurve(k, d); });
}

int CAggregateFilter::ExportLastFilterOutputSurface(int index, const IConstSurfaceInfo* description)
{
    CFilterItem* last = LastItem();
    if (last == nullptr)
    {
        return -1;
    }
    const IFilter& member = *last->GetFilter();
    const int n =
        ExportOutput(m_outputSurfaces, m_ownSurfaces, member.GetOutputSurfacesInfo(), index, description);
    m_outputSurfaceValues.Append(&member.GetOutputSurfacesValues().GetAt(index));
    AppendFlag(m_outputSurfaceFlags);
    MoveFlag(member.GetOutputSurfacesDirty(), index, *m_outputSurfaceFlags.GetAt(n));
    return n;
}

int CAggregateFilter::ExportLastFilterOutputSurfaces(const char* prefix, const char* suffix)
{
    CFilterItem* last = LastItem();
    return last == nullptr
               ? -1
               : ExportAll<IConstSurfaceInfo, CSurfaceInfos>(last->GetFilter()->GetOutputSurfacesInfo(),
                                                             prefix, suffix,
                                                             [this](int k, const IConstSurfaceInfo* d)
                                                             { return ExportLastFilterOutputSurface(k, d); });
}

int CAggregateFilter::ExportLastFilterOutputCustomProperty(int index,
                                                           const IConstCustomPropertyInfo* description)
{
    CFilterItem* last = LastItem();
    if (last == nullptr)
    {
        return -1;
    }
    const IFilter& member = *last->GetFilter();
    const int n = ExportOutput(m_outputCustomProperties, m_ownCustomProperties,
                               member.GetOutputCustomPropertiesInfo(), index, description);
    m_outputCustomPropertyValues.Append(&member.GetOutputCustomPropertiesValues().GetAt(index));
    AppendFlag(m_outputCustomPropertyFlags);
    MoveFlag(member.GetOutputCustomPropertiesDirty(), index, *m_outputCustomPropertyFlags.GetAt(n));
    return n;
}

int CAggregateFilter::ExportLastFilterOutputCustomProperties(const char* prefix, const char* suffix)
{
    CFilterItem* last = LastItem();
    return last == nullptr ? -1
                           : ExportAll<IConstCustomPropertyInfo, CCustomPropertyInfos>(
                                 last->GetFilter()->GetOutputCustomPropertiesInfo(), prefix, suffix,
                                 [this](int k, const IConstCustomPropertyInfo* d)
                                 { return ExportLastFilterOutputCustomProperty(k, d); });
}

int CAggregateFilter::ExportLastFilterProperties(const char* prefix, const char* suffix)
{
    ExportLastFilterParams(prefix, suffix, nullptr);
    ExportLastFilterStrings(prefix, suffix);
    ExportLastFilterCustomProperties(prefix, suffix);
    ExportLastFilterOutputParams(prefix, suffix);
    ExportLastFilterPrivateOutputParams(prefix, suffix);
    ExportLastFilterOutputStrings(prefix, suffix);
    ExportLastFilterOutputCurves(prefix, suffix);
    ExportLastFilterOutputSurfaces(prefix, suffix);
    // Returns the result of this last step, so -1 means that no custom property output was
    // exported and says nothing about the other kinds.
    return ExportLastFilterOutputCustomProperties(prefix, suffix);
}

int CAggregateFilter::AddLastFilterBypassParam(const char* name, bool onByDefault,
                                               const Runtime::IClonableNamedObjectsFactory* metadata)
{
    // An index of -1 marks an item without enable parameter. The first assignment stands, whether
    // made here or by SetLastFilterEnableParam.
    if (m_items.empty() || m_items.back()->enableParamIndex != -1)
    {
        return -1;
    }
    CFilterItem& last = *m_items.back();
    // Setup prepares the managers it finds, so this has to happen before Setup. A manager that
    // already exists is kept.
    if (!last.bypassManager)
    {
        last.bypassManager = std::make_unique<CFilterBypassManager>();
    }
    // A two-step parameter from 0.0 for Off to 1.0 for On; onByDefault picks 1.0 as the default
    // value.
    const CParamInfo description(kParamTypeBoolean, 0.0, 1.0, onByDefault ? 1.0 : 0.0, name, nullptr, nullptr,
                                 new CEnumToText("Off;On", 0), nullptr, metadata);
    last.enableParamIndex = AddInputParam(description);
    return last.enableParamIndex;
}

void CAggregateFilter::SetLastFilterEnableParam(int param, EnablePredicate predicate)
{
    if (m_items.empty() || m_items.back()->enableParamIndex != -1)
    {
        return;
    }
    CFilterItem& last = *m_items.back();
    // The parameter is an existing one of the aggregate, so several members can share it, each
    // with its own predicate. The index is not tested.
    last.enableParamIndex = param;
    last.enablePredicate = predicate;
    if (!last.bypassManager)
    {
        last.bypassManager = std::make_unique<CFilterBypassManager>();
    }
}

int CAggregateFilter::SetLastFilterParamMapping(int memberParam, int param, double scale, double offset)
{
    CFilterItem* last = LastItem();
    if (last == nullptr)
    {
        return -1;
    }
    // Replaces the mapping an export may have left, without touching the input table. An entry
    // from an earlier export then stays visible but no longer drives this member parameter.
    last->paramMappers[static_cast<std::size_t>(memberParam)] = CFilterParamMapper{param, scale, offset};
    return param;
}

int CAggregateFilter::AddOutputCurve(const IConstCurveInfo& description)
{
    const int n = AppendEntry<IConstCurveInfo>(m_outputCurves.infos, m_ownCurves, nullptr, 0, &description);
    // The pair {-1, -1} makes the refresh skip this entry, so the object stored by the derived
    // class is not overwritten.
    m_outputCurves.pairs.push_back(MappedFilterItem{-1, -1});
    m_outputCurveValues.Append(&description.GetDefaultValue());
    AppendFlag(m_outputCurveFlags);
    // Starts dirty so that a consumer watching the flags fetches the curve the first time; there
    // is no member whose flag could report it.
    m_outputCurveFlags.GetAt(n)->SetDirty();
    return n;
}

void CAggregateFilter::SetProductInfo(const IConstFilterProductInfo& info)
{
    m_productInfo.CopyFrom(info);
}

void CAggregateFilter::SetProcessInfo(const IProcessInfo& info)
{
    m_processInfo = CProcessInfo(info);
    // Stops AddFilter from widening the layout. Filters added before this call lose their
    // influence on it, since the layout was replaced as a whole.
    m_autoProcessInfo = false;
}
} // namespace Orvik::Audio::DSP
