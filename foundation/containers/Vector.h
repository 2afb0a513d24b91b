#pragma once

#include "foundation/containers/ICount.h"
#include "foundation/containers/IVector.h"
#include "foundation/coreutilities/TDynamicCollection.h"

namespace Orvik::Containers
{
// A dynamic collection of C elements shown as IVector<I> whose count can be
// set; elements that a growth brings in start default-constructed.
template <class I, class C>
class Vector : public CoreUtilities::TDynamicCollection<C, I, IVector<I>>, public virtual ICount
{
    using Base = CoreUtilities::TDynamicCollection<C, I, IVector<I>>;

public:
    using Base::Base;

    void SetCount(int n) override
    {
        auto& elements = this->GetElements();
        const int previous = elements.GetCount();
        elements.SetSize(n, true);
        // Storage kept across a shrink may still hold dropped elements.
        for (int i = previous; i < n; ++i)
        {
            elements.GetData()[i] = C();
        }
    }
};
} // namespace Orvik::Containers
