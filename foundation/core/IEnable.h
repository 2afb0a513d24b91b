#pragma once

#include "foundation/core/IConstEnable.h"

namespace Orvik::Core
{
// Something that can be switched on and off.
class IEnable : public virtual IConstEnable
{
public:
    virtual void SetEnabled(bool enabled) = 0;
};
} // namespace Orvik::Core
