#pragma once

namespace Orvik::Core
{
// An object refreshed at a period, given in milliseconds.
class IRefreshTime
{
public:
    virtual void SetRefreshTime(int milliseconds) = 0;
    virtual int GetRefreshTime() = 0;
    virtual ~IRefreshTime() = default;
};
} // namespace Orvik::Core
