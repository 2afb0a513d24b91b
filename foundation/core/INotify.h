#pragma once

namespace Orvik::Core
{
// Fires an event.
class INotify
{
public:
    virtual void Notify() = 0;
    virtual ~INotify() = default;
};
} // namespace Orvik::Core
