#pragma once

namespace Orvik::Core
{
// Something that recomputes its state from what it follows.
class IUpdate
{
public:
    virtual void Update() = 0;
    virtual ~IUpdate() = default;
};
} // namespace Orvik::Core
