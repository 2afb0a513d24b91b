#pragma once

#include <cstddef>

namespace Orvik::Core
{
// A read-only block of bytes handed out by its owner, such as the data of a
// clipboard format.
class IConstBuffer
{
public:
    virtual const void* GetData() const = 0;
    // The number of bytes at GetData.
    virtual std::size_t GetSize() const = 0;
    virtual ~IConstBuffer() = default;
};
} // namespace Orvik::Core
