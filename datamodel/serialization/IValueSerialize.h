#pragma once

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Serialization
{
class IWriteDataHolder;

// Writes one unnamed value (a model object's live value) into a holder.
class IValueSerialize
{
public:
    virtual bool Serialize(IWriteDataHolder& holder) const = 0;
    virtual ~IValueSerialize() = default;
};
} // namespace Orvik::Serialization

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Serialization::IValueSerialize>
{
    static constexpr const char* Name = "IValueSerialize";
    static constexpr const char* Id = "{953AB8FA-6848-432F-8E73-D4F694BF659F}";
};
} // namespace Orvik::Runtime
