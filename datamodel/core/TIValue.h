#pragma once

#include "datamodel/core/TIConstValue.h"

namespace Orvik::Core
{
// A value that can be read and set.
template <class V> class TIValue : public virtual TIConstValue<V>
{
public:
    virtual void SetValue(V value) = 0;
};
} // namespace Orvik::Core
