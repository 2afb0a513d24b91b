#pragma once

#include "foundation/runtime/TTypeIdentity.h"
#include "foundation/serialization/IReadDataHolder.h"

namespace Orvik::Serialization
{
// Reads one value (a model object's) from an unnamed holder.
class IValueDeSerialize
{
public:
    virtual bool DeSerialize(const IReadDataHolder& holder) = 0;
    virtual ~IValueDeSerialize() = default;
};
} // namespace Orvik::Serialization

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Serialization::IValueDeSerialize>
{
    static constexpr const char* Name = "IValueDeSerialize";
    static constexpr const char* Id = "{D1F0A0F3-3AD5-4A22-8010-78E0372FD076}";
};
} // namespace Orvik::Runtime
