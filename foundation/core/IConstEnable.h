#pragma once

#include "foundation/core/IEventProvider.h"

namespace Orvik::Core
{
// The read side of something that can be switched on and off; its event fires
// after every change of the state.
class IConstEnable
{
public:
    virtual bool IsEnabled() const = 0;
    virtual IEventProvider& GetEnableChangedEvent() = 0;
    virtual ~IConstEnable() = default;
};
} // namespace Orvik::Core
