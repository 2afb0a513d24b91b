#pragma once

#include "foundation/containers/IConstCount.h"

namespace Orvik::Containers
{
// A list whose number of items can be set.
class ICount : public virtual IConstCount
{
public:
    virtual void SetCount(int n) = 0;
};
} // namespace Orvik::Containers
