#pragma once

#include "foundation/containers/IConstVector.h"
#include "foundation/core/CStepGrowthStrategy.h"
#include "foundation/core/TDynamicVector.h"
#include "foundation/core/TEqualOperatorCopier.h"

namespace Orvik::CoreUtilities
{
// A collection that owns a growable vector of concrete elements C and shows
// them through their interface I, as Iface (IVector<I> or IConstVector<I>).
// The owner reaches the vector itself to size it and write its elements.
template <class C, class I, class Iface,
          class Storage = Core::TDynamicVector<C, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier>>
class TDynamicCollection : public virtual Iface
{
public:
    TDynamicCollection() = default;
    TDynamicCollection(const TDynamicCollection&) = default;
    TDynamicCollection& operator=(const TDynamicCollection&) = default;

    explicit TDynamicCollection(const Containers::IConstVector<I>& source) { Assign(source); }

    // Takes the source's count (shrinking the storage when allowed by the
    // growth rule) and builds element i from the source's element i; a null
    // source element gives a default element. C is constructible from const I&.
    void Assign(const Containers::IConstVector<I>& source)
    {
        const int count = source.GetCount();
        m_elements.SetSize(count, true);
        C* elements = m_elements.GetData();
        for (int i = 0; i < count; ++i)
        {
            const I* element = source.GetAt(i);
            elements[i] = element != nullptr ? C(*element) : C();
        }
    }

    // These implement Iface; the mutable GetAt overrides only when Iface is
    // IVector<I>, which is why none of them is marked override.
    int GetCount() const { return m_elements.GetCount(); }
    const I* GetAt(int index) const { return &m_elements.GetData()[index]; }
    I* GetAt(int index) { return &m_elements.GetData()[index]; }

    Storage& GetElements() { return m_elements; }
    const Storage& GetElements() const { return m_elements; }

private:
    Storage m_elements;
};
} // namespace Orvik::CoreUtilities
