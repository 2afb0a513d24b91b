#pragma once

#include "foundation/containers/IIterator.h"

namespace Orvik::Containers
{
// An iterator that also walks backwards: Previous from the first element
// makes it done, GoToLast on an empty container leaves it done.
template <class T> class I2WaysIterator : public virtual IIterator<T>
{
public:
    virtual void GoToLast() = 0;
    virtual void Previous() = 0;
};
} // namespace Orvik::Containers
