/*
 * Keeps a filter's input values of five kinds together with one change flag per value. Resize or
 * InitFromDefaults gives the snapshot its shape from the filter's descriptions; CopyChangedFrom
 * then carries flagged values from one snapshot to another, and ClearDirty and ReleaseValues reset
 * the flags and the object values independently. Parameters are plain numbers copied by value,
 * while strings, curves, surfaces and custom properties are reference-counted holders that
 * snapshots share. Item indices are not checked here, so callers keep them within the kind's
 * count.
 */
#include "dsp/CFilterProperties.h"

#include "dsp/IFilter.h"

#include "datamodel/objects/IConstCurveInfo.h"
#include "datamodel/objects/IConstCustomPropertyInfo.h"
#include "datamodel/objects/IConstParamInfo.h"
#include "datamodel/objects/IConstStringInfo.h"
#include "datamodel/objects/IConstSurfaceInfo.h"
#include "datamodel/objects/IDynamicPropertyValue.h"
#include "foundation/core/CCharString.h"
#include "foundation/core/MTRefCountItem.h"
#include "foundation/core/OwnedPtr.h"
#include "math/IBinaryFunction.h"
#include "math/IFunction.h"

#include <algorithm>

namespace Orvik::Audio::DSP
{
namespace
{
// Stores a new holder in slot index; the slot's reference is then the only one.
template <class Vector, class Item> void StoreNew(Vector& values, int index, Item* item)
{
    // The new holder arrives with its creator's reference and the slot adds a second. Releasing
    // before the slot has taken its own would destroy the holder; not releasing at all would leak
    // it.
    values.SetAt(index, *item);
    item->Release();
}

template <class Vector, class Source> bool SameEntry(const Vector& values, const Source& source, int index)
{
    // Compares holder addresses, not contents: two holders with equal text count as different.
    // GetAt returns a reference, so the source entry must be filled.
    return values.GetStored(index).Get() == &source.GetAt(index);
}

template <class Vector, class Source> void CopyEntry(Vector& values, const Source& source, int index)
{
    values.SetAt(index, source.GetAt(index));
}
} // namespace

void CFilterProperties::SetItemCount(int kind, int count)
{
    count = std::max(count, 0);
    switch (kind)
    {
    case kFilterParams:
        m_params.SetCount(count);
        break;
    case kFilterStrings:
        m_strings.SetCount(count);
        break;
    case kFilterCurves:
        m_curves.SetCount(count);
        break;
    case kFilterSurfaces:
        m_surfaces.SetCount(count);
        break;
    case kFilterCustomProperties:
        m_customProperties.SetCount(count);
        break;
    default:
        // An unknown kind leaves before it can index m_dirty out of bounds.
        return;
    }
    auto& flags = m_dirty[kind].GetElements();
    const int old = flags.GetCount();
    flags.SetSize(count, false);
    // Growing from 3 to 5 clears flags 3 and 4 and leaves 0 to 2 as they were; when the count
    // shrinks or stays, the loop does not run.
    for (int i = old; i < count; ++i)
    {
        flags.GetData()[i].ClearDirty();
    }
}

void CFilterProperties::Resize(const IFilter& filter)
{
    SetItemCount(kFilterParams, filter.GetInputParamsInfo().GetCount());
    SetItemCount(kFilterStrings, filter.GetInputStringsInfo().GetCount());
    SetItemCount(kFilterCurves, filter.GetInputCurvesInfo().GetCount());
    SetItemCount(kFilterSurfaces, filter.GetInputSurfacesInfo().GetCount());
    SetItemCount(kFilterCustomProperties, filter.GetInputCustomPropertiesInfo().GetCount());
}

void CFilterProperties::InitFromDefaults(const IFilter& filter)
{
    using namespace DataModel::Objects;
    // Brings the value counts in line with the descriptions first, so the loops below can use one
    // index for both.
    Resize(filter);
    for (int i = 0; i < m_params.GetCount(); ++i)
    {
        m_params.SetAt(i, filter.GetInputParamsInfo().GetAt(i)->GetDefaultValue());
    }
    for (int i = 0; i < m_strings.GetCount(); ++i)
    {
        StoreNew(m_strings, i,
                 new Core::MTRefCountItem<const char*, Core::CCharString>(
                     filter.GetInputStringsInfo().GetAt(i)->GetDefaultValue()));
    }
    for (int i = 0; i < m_curves.GetCount(); ++i)
    {
        // The clone belongs to the new holder, so the snapshot does not depend on the
        // description's own function object afterwards. Surfaces and custom properties work the
        // same way.
        StoreNew(m_curves, i,
                 new Core::MTRefCountItem<const Math::IFunction&, Core::OwnedPtr<Math::IFunction>>(
                     filter.GetInputCurvesInfo().GetAt(i)->GetDefaultValue().Clone()));
    }
    for (int i = 0; i < m_surfaces.GetCount(); ++i)
    {
        StoreNew(
            m_surfaces, i,
            new Core::MTRefCountItem<const Math::IBinaryFunction&, Core::OwnedPtr<Math::IBinaryFunction>>(
                filter.GetInputSurfacesInfo().GetAt(i)->GetDefaultValue().Clone()));
    }
    for (int i = 0; i < m_customProperties.GetCount(); ++i)
    {
        StoreNew(
            m_customProperties, i,
            new Core::MTRefCountItem<const IDynamicPropertyValue&, Core::OwnedPtr<IDynamicPropertyValue>>(
                filter.GetInputCustomPropertiesInfo().GetAt(i)->GetDefaultValue().Clone()));
    }
    // Flagging every item makes the next CopyChangedFrom that reads this snapshot take over the
    // complete set of defaults, not just later changes.
    for (CDirtyFlags& flags : m_dirty)
    {
        for (int i = 0; i < flags.GetCount(); ++i)
        {
            flags.GetAt(i)->SetDirty();
        }
    }
}

bool CFilterProperties::HasItem(int kind, int index) const
{
    switch (kind)
    {
    case kFilterParams:
        // A parameter is a plain number with no empty state, so only the object kinds need a look
        // at their slot.
        return true;
    case kFilterStrings:
        return static_cast<bool>(m_strings.GetStored(index));
    case kFilterCurves:
        return static_cast<bool>(m_curves.GetStored(index));
    case kFilterSurfaces:
        return static_cast<bool>(m_surfaces.GetStored(index));
    case kFilterCustomProperties:
        return static_cast<bool>(m_customProperties.GetStored(index));
    default:
        return false;
    }
}

bool CFilterProperties::HoldsSameItem(const IConstFilterProperties& source, int kind, int index) const
{
    switch (kind)
    {
    case kFilterParams:
        // Says nothing about the two numbers being equal; parameters have no holder to compare.
        return true;
    case kFilterStrings:
        return SameEntry(m_strings, source.GetStrings(), index);
    case kFilterCurves:
        return SameEntry(m_curves, source.GetCurves(), index);
    case kFilterSurfaces:
        return SameEntry(m_surfaces, source.GetSurfaces(), index);
    case kFilterCustomProperties:
        return SameEntry(m_customProperties, source.GetCustomProperties(), index);
    default:
        return false;
    }
}

void CFilterProperties::CopyItem(const IConstFilterProperties& source, int kind, int index)
{
    switch (kind)
    {
    case kFilterParams:
        // Parameters are copied by value; the other kinds store a reference to the source's
        // holder, so no text or function is duplicated. The destination flag is left to the
        // caller, as CopyChangedFrom shows.
        m_params.SetAt(index, source.GetParamsValues().GetAt(index));
        break;
    case kFilterStrings:
        CopyEntry(m_strings, source.GetStrings(), index);
        break;
    case kFilterCurves:
        CopyEntry(m_curves, source.GetCurves(), index);
        break;
    case kFilterSurfaces:
        CopyEntry(m_surfaces, source.GetSurfaces(), index);
        break;
    case kFilterCustomProperties:
        CopyEntry(m_customProperties, source.GetCustomProperties(), index);
        break;
    default:
        break;
    }
}

bool CFilterProperties::CopyChangedFrom(const IConstFilterProperties& source)
{
    bool copied = false;
    for (int kind = 0; kind < kFilterPropertyKinds; ++kind)
    {
        const Containers::IConstVector<Core::IDirty>& sourceFlags = source.GetDirtyFlags(kind);
        // With 5 flags in the source and 3 here, a change at index 1 is copied and one at index 4
        // is skipped. Flag counts can stand for value counts because SetItemCount sizes both
        // together.
        const int count = std::min(sourceFlags.GetCount(), m_dirty[kind].GetCount());
        for (int i = 0; i < count; ++i)
        {
            if (sourceFlags.GetAt(i)->IsDirty())
            {
                CopyItem(source, kind, i);
                // Flags here add up over several calls until ClearDirty. The source is const and
                // keeps its flags, so calling again before its owner clears them copies the same
                // items again.
                m_dirty[kind].GetAt(i)->SetDirty();
                copied = true;
            }
        }
    }
    return copied;
}

bool CFilterProperties::IsKindDirty(int kind) const
{
    const CDirtyFlags& flags = m_dirty[kind];
    for (int i = 0; i < flags.GetCount(); ++i)
    {
        if (flags.GetAt(i)->IsDirty())
        {
            return true;
        }
    }
    return false;
}

bool CFilterProperties::IsDirty() const
{
    // Stops at the first flagged item; a clean snapshot costs a pass over all flags of all kinds.
    for (int kind = 0; kind < kFilterPropertyKinds; ++kind)
    {
        if (IsKindDirty(kind))
        {
            return true;
        }
    }
    return false;
}

void CFilterProperties::ClearDirty()
{
    // Values stay in place, so the snapshot remains readable after its changes have been consumed.
    for (CDirtyFlags& flags : m_dirty)
    {
        for (int i = 0; i < flags.GetCount(); ++i)
        {
            flags.GetAt(i)->ClearDirty();
        }
    }
}

void CFilterProperties::ReleaseValues()
{
    // Only the slots are emptied; counts and flags stay, so the snapshot can be refilled without
    // resizing. A holder is destroyed here if this was its last reference. Until an entry is set
    // again, GetAt must not be used on it; HasItem tells whether it is filled.
    for (int i = 0; i < m_strings.GetCount(); ++i)
    {
        m_strings.ClearAt(i);
    }
    for (int i = 0; i < m_curves.GetCount(); ++i)
    {
        m_curves.ClearAt(i);
    }
    for (int i = 0; i < m_surfaces.GetCount(); ++i)
    {
        m_surfaces.ClearAt(i);
    }
    for (int i = 0; i < m_customProperties.GetCount(); ++i)
    {
        m_customProperties.ClearAt(i);
    }
}
} // namespace Orvik::Audio::DSP
