#pragma once

namespace Orvik::Runtime
{
// Creates objects from a pair of GUID strings.
class IObjectFactory
{
public:
    // A new object of the class named by classId, as an untyped pointer to
    // the interface named by interfaceId (the caller converts it to that
    // interface and owns the object), or null.
    virtual void* Create(const char* classId, const char* interfaceId) const = 0;
    virtual ~IObjectFactory() = default;
};
} // namespace Orvik::Runtime
