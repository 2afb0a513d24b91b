#pragma once

#include "foundation/containers/ICount.h"
#include "foundation/containers/IValueVector.h"
#include "foundation/core/CStepGrowthStrategy.h"
#include "foundation/core/TDynamicVector.h"
#include "foundation/core/TEqualOperatorCopier.h"

#include <type_traits>

namespace Orvik::Containers
{
// A growable list of values V kept as S:
// - S = V (numbers, borrowed C strings): stored as they are;
// - S = CCharString, V = const char*: each slot owns a copy of its text;
// - S = RefCountItemPtr<X>, V = IRefCountItem<X>&: each slot holds one
//   reference; SetAt takes the new reference before releasing the old one, so
//   storing the item already held keeps it alive.
// Empty slots (new ones, cleared ones) hold a default S; a reference V must
// not be read from an empty slot (test GetStored first).
template <class V, class S>
class ValueVector : public virtual IValueVector<V>, public virtual ICount
{
public:
    using Storage = Core::TDynamicVector<S, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>;

    ValueVector() = default;
    ValueVector(const ValueVector&) = default;

    ValueVector& operator=(const ValueVector& other)
    {
        if (this != &other)
        {
            ClearFrom(other.GetCount());
            m_values = other.m_values;
        }
        return *this;
    }

    int GetCount() const override { return m_values.GetCount(); }

    // Slots dropped by a shrink are emptied at once, releasing what they held.
    void SetCount(int n) override
    {
        ClearFrom(n);
        m_values.SetSize(n, true);
    }

    V GetAt(int index) const override
    {
        const S& stored = m_values.GetData()[index];
        if constexpr (std::is_reference_v<V>)
        {
            return *stored.Get();
        }
        else if constexpr (requires { stored.GetCString(); })
        {
            return stored.GetCString();
        }
        else
        {
            return stored;
        }
    }

    void SetAt(int index, V value) override
    {
        if constexpr (std::is_reference_v<V>)
        {
            m_values.GetData()[index] = &value;
        }
        else
        {
            m_values.GetData()[index] = value;
        }
    }

    // Empties slot index: a held reference is released.
    void ClearAt(int index) { m_values.GetData()[index] = S(); }

    const S& GetStored(int index) const { return m_values.GetData()[index]; }

private:
    void ClearFrom(int first)
    {
        for (int i = first; i < m_values.GetCount(); ++i)
        {
            ClearAt(i);
        }
    }

    Storage m_values;
};
} // namespace Orvik::Containers
