#pragma once

#include "foundation/core/IDestroy.h"

namespace Orvik::Core
{
// Gives the untyped pointer that an owning holder or a description carries.
class IVoid : public virtual IDestroy
{
public:
    virtual const void* GetVoid() const = 0;
    virtual void* GetVoid() = 0;
};
} // namespace Orvik::Core
