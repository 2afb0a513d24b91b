#pragma once

#include "foundation/containers/IConstValueVector.h"
#include "foundation/core/CStepGrowthStrategy.h"
#include "foundation/core/TDynamicVector.h"
#include "foundation/core/TEqualOperatorCopier.h"

namespace Orvik::Containers
{
// A fixed number of slots of borrowed pointers to I, shown as values V (a
// reference to I). The owner fills every slot before any read; the objects
// are never deleted by the vector.
template <class I, class V = const I&>
class TPointersValueVector : public virtual IConstValueVector<V>
{
public:
    // n slots, null until set.
    explicit TPointersValueVector(int n) : m_pointers(n, nullptr)
    {
        for (int i = 0; i < n; ++i)
        {
            m_pointers.GetData()[i] = nullptr;
        }
    }
    TPointersValueVector(const TPointersValueVector&) = delete;
    TPointersValueVector& operator=(const TPointersValueVector&) = delete;

    int GetCount() const override { return m_pointers.GetCount(); }
    V GetAt(int index) const override { return *m_pointers.GetData()[index]; }

    void Set(int index, I* object) { m_pointers.GetData()[index] = object; }

private:
    Core::TDynamicVector<I*, Core::CStepGrowthStrategy, Core::TEqualOperatorCopier> m_pointers;
};
} // namespace Orvik::Containers
