#pragma once

namespace Orvik::Core
{
// Something that can be cut off from what it is attached to.
class IDisconnect
{
public:
    virtual void Disconnect() = 0;
    virtual ~IDisconnect() = default;
};
} // namespace Orvik::Core
