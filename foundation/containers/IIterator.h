#pragma once

#include "foundation/containers/IConstIterator.h"

namespace Orvik::Containers
{
// An iterator over objects that also gives the current object as mutable.
template <class T>
class IIterator : public virtual IConstIterator<T>
{
public:
    using IConstIterator<T>::GetValue;
    virtual T* GetValue() = 0;
};
} // namespace Orvik::Containers
