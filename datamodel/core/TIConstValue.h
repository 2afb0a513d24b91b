#pragma once

#include "datamodel/core/IValueChangedEventProvider.h"

namespace Orvik::Core
{
// A value that can be read. V is double, const char* or a constant reference
// to the value object.
template <class V> class TIConstValue : public virtual IValueChangedEventProvider
{
public:
    virtual V GetValue() const = 0;
};
} // namespace Orvik::Core
