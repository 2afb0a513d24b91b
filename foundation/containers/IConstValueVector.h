#pragma once

#include "foundation/containers/IConstCount.h"

namespace Orvik::Containers
{
// A read-only list of values V: numbers, C strings, or references to objects
// such as reference-counted items. GetAt does not test the index.
template <class V>
class IConstValueVector : public virtual IConstCount
{
public:
    virtual V GetAt(int index) const = 0;
};
} // namespace Orvik::Containers
