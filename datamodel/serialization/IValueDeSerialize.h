#pragma once

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Serialization
{
class IReadDataHolder;

// Reads one unnamed value from a holder and applies it. A missing value goes
// back to the object's default on a complete holder (false) and stays as it
// is on a partial one (true).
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
