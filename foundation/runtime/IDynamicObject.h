#pragma once

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Runtime
{
// An object that offers several interface views of itself: asked with an
// interface GUID, it returns a pointer to that interface, or null when it
// does not offer it. It is the unit kept in name-keyed stores.
class IDynamicObject
{
public:
    virtual const void* GetInterface(const char* typeId) const = 0;
    virtual void* GetInterface(const char* typeId) = 0;
    virtual ~IDynamicObject() = default;
};

template <> struct TTypeIdentity<IDynamicObject>
{
    static constexpr const char* Name = "Runtime::IDynamicObject";
    static constexpr const char* Id = "{D8677D56-C42F-4831-BB39-F0F1036244A9}";
};
} // namespace Orvik::Runtime
