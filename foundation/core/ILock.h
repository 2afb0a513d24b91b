#pragma once

namespace Orvik::Core
{
// A lock that a thread takes and gives back.
class ILock
{
public:
    virtual void Lock() = 0;
    virtual void Unlock() = 0;
    virtual ~ILock() = default;
};
} // namespace Orvik::Core
