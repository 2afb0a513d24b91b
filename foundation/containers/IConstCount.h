#pragma once

namespace Orvik::Containers
{
// The root of every list interface: the number of items.
class IConstCount
{
public:
    virtual int GetCount() const = 0;
    virtual ~IConstCount() = default;
};
} // namespace Orvik::Containers
