#pragma once

#include "foundation/containers/IConstVector.h"

namespace Orvik::Containers
{
// A list of objects seen through their interface I, with mutable access.
template <class I>
class IVector : public virtual IConstVector<I>
{
public:
    using IConstVector<I>::GetAt;
    virtual I* GetAt(int index) = 0;
};
} // namespace Orvik::Containers
