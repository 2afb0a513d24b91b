#pragma once

#include "foundation/containers/IConstCount.h"

namespace Orvik::Containers
{
// A read-only list of objects seen through their interface I. GetAt does not
// test the index: callers walk from 0 to GetCount() - 1.
template <class I>
class IConstVector : public virtual IConstCount
{
public:
    virtual const I* GetAt(int index) const = 0;
};
} // namespace Orvik::Containers
