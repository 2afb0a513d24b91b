/*
 * Derives one member filter's input values from the values of the aggregate that holds it, then
 * runs that member for a block. Binding a filter sizes the parameter mappers and index maps and
 * captures the defaults, so it has to come before any split. Each split first sets the bypass
 * state from the enable parameter, then fills a target with values and dirty flags, and finally
 * clears sendAll. Block processing reads no properties itself; it only chooses between the bypass
 * manager and the bare filter.
 */
#include "dsp/CAggregateFilterItem.h"

#include "datamodel/objects/IConstParamInfo.h"

#include <cmath>

namespace Orvik::Audio::DSP
{
namespace
{
// Splits one object kind: a member value is fed from the aggregate entry
// mapped to it, else it is the member's default (flagged while sendAll). A
// source entry is read only when flagged, so an empty unflagged entry is
// never touched.
struct ObjectKindSplit
{
    const IConstFilterProperties& source;
    const CFilterProperties& defaults;
    CFilterProperties& target;
    bool sendAll;
    // Accumulates over successive Run calls, so one instance answers for all object kinds
    // together.
    bool flagged = false;

    template <class Getter> void Run(int kind, const std::vector<int>* map, Getter values)
    {
        // The defaults fix how many entries the member has, so a non-null map must hold at least
        // that many.
        const int count = defaults.GetItemCount(kind);
        target.SetItemCount(kind, count);
        Containers::IVector<Core::IDirty>& flags = target.GetDirtyFlags(kind);
        const Containers::IConstVector<Core::IDirty>& sourceFlags = source.GetDirtyFlags(kind);
        for (int k = 0; k < count; ++k)
        {
            // Without a map every index becomes -1, so the whole kind comes from the defaults.
            const int a = map != nullptr ? (*map)[static_cast<std::size_t>(k)] : -1;
            bool dirty = false;
            if (a < 0)
            {
                values(target).SetAt(k, values(defaults).GetAt(k));
                dirty = sendAll;
            }
            else if (a < sourceFlags.GetCount() && sourceFlags.GetAt(a)->IsDirty())
            {
                values(target).SetAt(k, values(source).GetAt(a));
                dirty = true;
            }
            if (dirty)
            {
                flags.GetAt(k)->SetDirty();
                flagged = true;
            }
            else
            {
                // The target may be reused between splits, so a flag from an earlier one must not
                // survive.
                flags.GetAt(k)->ClearDirty();
            }
        }
    }
};
} // namespace

CAggregateFilterItem::CAggregateFilterItem(const CAggregateFilterItem& other)
    : enableParamIndex(other.enableParamIndex),
      bypassManager(other.bypassManager ? std::make_unique<CFilterBypassManager>(*other.bypassManager)
                                        : nullptr),
      paramMappers(other.paramMappers), customPropertyMap(other.customPropertyMap),
      stringMap(other.stringMap), sendAll(other.sendAll), enablePredicate(other.enablePredicate),
      defaults(other.defaults),
      m_filter(other.m_filter.Get() != nullptr ? other.m_filter->Clone() : nullptr, true)
{
}

void CAggregateFilterItem::SetFilter(IFilter* filter, bool owned)
{
    // The filter is dereferenced right after this, so it must not be null.
    m_filter.Set(filter, owned);
    const auto& params = filter->GetInputParamsInfo();
    paramMappers.assign(static_cast<std::size_t>(params.GetCount()), CFilterParamMapper());
    for (int j = 0; j < params.GetCount(); ++j)
    {
        // For an unmapped parameter the offset is the whole value, so storing the default there
        // makes the split write that default.
        paramMappers[static_cast<std::size_t>(j)].offset = params.GetAt(j)->GetDefaultValue();
    }
    stringMap.assign(static_cast<std::size_t>(filter->GetInputStringsInfo().GetCount()), -1);
    customPropertyMap.assign(static_cast<std::size_t>(filter->GetInputCustomPropertiesInfo().GetCount()), -1);
    defaults.InitFromDefaults(*filter);
}

void CAggregateFilterItem::Switch(const IConstFilterProperties& source)
{
    // Without an enable parameter or a bypass manager there is nothing to switch, and the source
    // is not read.
    if (enableParamIndex == -1 || !bypassManager)
    {
        return;
    }
    // The index counts the aggregate's parameters, not the member's.
    const double value = source.GetParamsValues().GetAt(enableParamIndex);
    bool on = false;
    // NaN leaves the member off and never reaches the predicate. Without a predicate, 0.5 switches
    // the member on and 0.49 switches it off.
    if (!std::isnan(value))
    {
        on = enablePredicate != nullptr ? enablePredicate(value) : value >= 0.5;
    }
    bypassManager->SetBypass(!on);
}

bool CAggregateFilterItem::SplitInputProperties(const IConstFilterProperties& source,
                                                CFilterProperties& target)
{
    Switch(source);
    bool flagged = false;
    const int mappers = static_cast<int>(paramMappers.size());
    // Sized before the loop so that every mapper index has both a value and a flag to write to.
    target.SetItemCount(kFilterParams, mappers);
    Containers::IValueVector<double>& values = target.GetParamsValues();
    Containers::IVector<Core::IDirty>& flags = target.GetDirtyFlags(kFilterParams);
    const Containers::IConstValueVector<double>& sourceValues = source.GetParamsValues();
    const Containers::IConstVector<Core::IDirty>& sourceFlags = source.GetDirtyFlags(kFilterParams);
    for (int j = 0; j < mappers; ++j)
    {
        const CFilterParamMapper& mapper = paramMappers[static_cast<std::size_t>(j)];
        bool dirty = sendAll;
        if (mapper.paramIndex == -1)
        {
            values.SetAt(j, mapper.offset);
        }
        else
        {
            // Written even when the source flag is clear, so the target value is current either
            // way; the flag alone tells whether it changed. With scale 2 and offset 5, a source
            // value of 3 gives 11. The flag replaces the sendAll default set above.
            values.SetAt(j, mapper.scale * sourceValues.GetAt(mapper.paramIndex) + mapper.offset);
            dirty = sourceFlags.GetAt(mapper.paramIndex)->IsDirty();
        }
        if (dirty)
        {
            flags.GetAt(j)->SetDirty();
            flagged = true;
        }
        else
        {
            flags.GetAt(j)->ClearDirty();
        }
    }

    ObjectKindSplit split{source, defaults, target, sendAll};
    split.Run(
        kFilterStrings, &stringMap, [](auto& p) -> auto& { return p.GetStrings(); });
    split.Run(
        kFilterCurves, nullptr, [](auto& p) -> auto& { return p.GetCurves(); });
    split.Run(
        kFilterSurfaces, nullptr, [](auto& p) -> auto& { return p.GetSurfaces(); });
    split.Run(
        kFilterCustomProperties, &customPropertyMap,
        [](auto& p) -> auto& { return p.GetCustomProperties(); });
    // Cleared only after parameters and all object kinds have used it; from now on unmapped values
    // are written without being flagged.
    sendAll = false;
    return flagged || split.flagged;
}

bool CAggregateFilterItem::SplitVariations(const IConstFilterPropertiesVariations& source,
                                           CFilterPropertiesVariations& target)
{
    // The order matters: this first split uses up sendAll, so unmapped values are flagged in the
    // current snapshot and not in the next one. The bypass state that remains is the one set from
    // the next snapshot. Both results are stored first because a short-circuiting || could skip
    // the second split.
    const bool current = SplitInputProperties(*source.GetCurrent(), target.GetCurrentProperties());
    const bool next = SplitInputProperties(*source.GetNext(), target.GetNextProperties());

    const Containers::IConstVector<Containers::IConstValueVector<double>>& sourceRows =
        source.GetVariations(kFilterParams);
    CVariationRows& rows = target.GetRows(kFilterParams);
    const int rowCount = sourceRows.GetCount();
    const int mappers = static_cast<int>(paramMappers.size());
    rows.GetElements().SetSize(rowCount, false);
    for (int r = 0; r < rowCount; ++r)
    {
        const Containers::IConstValueVector<double>& sourceRow = *sourceRows.GetAt(r);
        CDynamicParamsValues& row = rows.GetElements().GetData()[r];
        row.SetCount(mappers);
        for (int j = 0; j < mappers; ++j)
        {
            const CFilterParamMapper& mapper = paramMappers[static_cast<std::size_t>(j)];
            // Rows hold increments, so the offset cancels out: with scale 2 and offset 5, a step
            // from 3 to 3.5 moves the member from 11 to 12, which is 2 * 0.5. A constant parameter
            // never moves, hence 0.
            row.SetAt(j, mapper.paramIndex == -1 ? 0.0 : mapper.scale * sourceRow.GetAt(mapper.paramIndex));
        }
    }
    // Has to precede the return, which counts only the rows that are left.
    TrimTrailingZeroRows(rows);
    for (int kind = kFilterStrings; kind < kFilterPropertyKinds; ++kind)
    {
        // Empties rows a reused target may still hold for the object kinds.
        target.GetRows(kind).GetElements().SetSize(0, false);
    }
    return current || next || rows.GetCount() > 0;
}

void CAggregateFilterItem::ProcessItem(const ProcessContext& context)
{
    if (m_filter.Get() == nullptr)
    {
        return;
    }
    if (bypassManager)
    {
        // With a manager present the block goes to it alone; the filter is not called from here as
        // well.
        bypassManager->ProcessBlock(context);
    }
    else
    {
        m_filter->Process(context);
    }
}

bool CAggregateFilterItem::ProcessItemSilence(const ProcessContext& context)
{
    if (m_filter.Get() == nullptr)
    {
        return false;
    }
    return bypassManager ? bypassManager->ProcessSilentBlock(context) : m_filter->ProcessSilence(context);
}
} // namespace Orvik::Audio::DSP
