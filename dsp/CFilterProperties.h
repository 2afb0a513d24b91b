#pragma once

#include "dsp/CDynamicParamsValues.h"
#include "dsp/IFilterProperties.h"

#include "foundation/containers/IValueVector.h"
#include "foundation/core/CDirty.h"
#include "foundation/core/CStepGrowthStrategy.h"
#include "foundation/core/RefCountItemPtr.h"
#include "foundation/core/TDynamicVector.h"
#include "foundation/core/TEqualOperatorCopier.h"
#include "foundation/coreutilities/TDynamicCollection.h"

namespace Orvik::Audio::DSP
{
class IFilter;

using CDirtyFlags =
    CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, Containers::IVector<Core::IDirty>>;

// One snapshot of a filter's input values with a change flag per value. The
// object values are shared holders: copying a snapshot or storing a value
// adds a reference (the new one before the old one is released). Every kind
// has as many flags as values. Used by one thread at a time.
class CFilterProperties : public virtual IFilterProperties
{
public:
    // The object values of one kind. Unlike a plain value vector it keeps its
    // storage when its count goes down (the dropped slots only release what
    // they held), so that splitting among members of different widths never
    // reallocates once the widest has been met.
    template <class T> class Items : public virtual Containers::IValueVector<Core::IRefCountItem<T>&>
    {
    public:
        Items() = default;
        Items(const Items&) = default;
        Items& operator=(const Items& other)
        {
            if (this != &other)
            {
                ClearFrom(other.GetCount());
                m_values = other.m_values;
            }
            return *this;
        }

        int GetCount() const override { return m_values.GetCount(); }
        Core::IRefCountItem<T>& GetAt(int index) const override { return *m_values.GetData()[index].Get(); }
        void SetAt(int index, Core::IRefCountItem<T>& value) override { m_values.GetData()[index] = &value; }

        // Grows the storage when needed, never shrinks it.
        void SetCount(int count)
        {
            ClearFrom(count);
            m_values.SetSize(count, false);
        }
        // Empties slot index, releasing what it held.
        void ClearAt(int index) { m_values.GetData()[index] = Core::RefCountItemPtr<T>(); }
        const Core::RefCountItemPtr<T>& GetStored(int index) const { return m_values.GetData()[index]; }
        int GetCapacity() const { return m_values.GetCapacity(); }

    private:
        void ClearFrom(int first)
        {
            for (int i = first; i < m_values.GetCount(); ++i)
            {
                ClearAt(i);
            }
        }

        Core::TDynamicVector<Core::RefCountItemPtr<T>, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>
            m_values;
    };

    CFilterProperties() = default;
    CFilterProperties(const CFilterProperties& other) = default;
    CFilterProperties& operator=(const CFilterProperties& other) = default;

    const Containers::IConstValueVector<double>& GetParamsValues() const override { return m_params; }
    const Containers::IConstValueVector<StringItem&>& GetStrings() const override { return m_strings; }
    const Containers::IConstValueVector<CurveItem&>& GetCurves() const override { return m_curves; }
    const Containers::IConstValueVector<SurfaceItem&>& GetSurfaces() const override { return m_surfaces; }
    const Containers::IConstValueVector<CustomPropertyItem&>& GetCustomProperties() const override
    {
        return m_customProperties;
    }
    const Containers::IConstVector<Core::IDirty>& GetDirtyFlags(int kind) const override
    {
        return m_dirty[kind];
    }

    Containers::IValueVector<double>& GetParamsValues() override { return m_params; }
    Containers::IValueVector<StringItem&>& GetStrings() override { return m_strings; }
    Containers::IValueVector<CurveItem&>& GetCurves() override { return m_curves; }
    Containers::IValueVector<SurfaceItem&>& GetSurfaces() override { return m_surfaces; }
    Containers::IValueVector<CustomPropertyItem&>& GetCustomProperties() override
    {
        return m_customProperties;
    }
    Containers::IVector<Core::IDirty>& GetDirtyFlags(int kind) override { return m_dirty[kind]; }

    // Sizes every kind to the filter's input descriptions. Kept entries keep
    // their values; new object entries are empty, new parameters unset until
    // written, new flags clean. Allocates: for set-up only.
    void Resize(const IFilter& filter);
    // Sizes one kind (values and flags) as Resize does.
    void SetItemCount(int kind, int count);
    int GetItemCount(int kind) const { return m_dirty[kind].GetCount(); }
    // Resizes, then sets every item to its description's default, each
    // object a new holder of a copy, and flags every item.
    void InitFromDefaults(const IFilter& filter);
    // Copies (or shares) each item flagged in the source and flags it here;
    // items beyond the smaller count are ignored. True when anything was copied.
    bool CopyChangedFrom(const IConstFilterProperties& source);
    bool IsDirty() const;
    bool IsKindDirty(int kind) const;
    void ClearDirty();
    // Empties every object entry, releasing its holder; parameters and flags stay.
    void ReleaseValues();
    // Copies item index of kind from source without touching a flag.
    void CopyItem(const IConstFilterProperties& source, int kind, int index);
    // True when object entry index of kind holds a value.
    bool HasItem(int kind, int index) const;
    // True when object entry index of kind holds the very holder that the
    // source holds there (always for parameters).
    bool HoldsSameItem(const IConstFilterProperties& source, int kind, int index) const;

private:
    CDynamicParamsValues m_params;
    Items<const char*> m_strings;
    Items<const Math::IFunction&> m_curves;
    Items<const Math::IBinaryFunction&> m_surfaces;
    Items<const DataModel::Objects::IDynamicPropertyValue&> m_customProperties;
    CDirtyFlags m_dirty[kFilterPropertyKinds];
};
} // namespace Orvik::Audio::DSP
