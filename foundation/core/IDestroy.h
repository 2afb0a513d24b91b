#pragma once

namespace Orvik::Core
{
// The interface that offers nothing but deletion through a virtual destructor.
// Owners that keep unrelated objects in one list keep them as IDestroy pointers.
class IDestroy
{
public:
    virtual ~IDestroy() = default;
};
} // namespace Orvik::Core
