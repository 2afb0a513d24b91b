#pragma once

#include "foundation/containers/IConstValueVector.h"

namespace Orvik::Containers
{
// A list of values V that can be written.
template <class V>
class IValueVector : public virtual IConstValueVector<V>
{
public:
    virtual void SetAt(int index, V value) = 0;
};
} // namespace Orvik::Containers
