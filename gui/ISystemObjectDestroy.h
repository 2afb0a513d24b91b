#pragma once

namespace Orvik::GUI
{
class ISystemObjectDestroy
{
public:
    // Destroys the native window and forgets its handle; the object lives on.
    virtual void DestroySystemObject() = 0;
    virtual ~ISystemObjectDestroy() = default;
};
} // namespace Orvik::GUI
