#pragma once

namespace Orvik::Core
{
// A change flag.
class IDirty
{
public:
    virtual bool IsDirty() const = 0;
    virtual void ClearDirty() = 0;
    virtual void SetDirty() = 0;
    virtual ~IDirty() = default;
};
} // namespace Orvik::Core
