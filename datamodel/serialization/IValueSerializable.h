/*
 * Joins the writing and reading halves under one interface with an identity of its own. The
 * virtual bases let a class that also derives from a serializer share one IValueSerialize.
 */
#pragma once

#include "datamodel/serialization/IValueDeSerialize.h"
#include "datamodel/serialization/IValueSerialize.h"

namespace Orvik::Serialization
{
// Writes and reads one unnamed value.
class IValueSerializable : public virtual IValueSerialize, public virtual IValueDeSerialize
{
};
} // namespace Orvik::Serialization

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Serialization::IValueSerializable>
{
    static constexpr const char* Name = "IValueSerializable";
    static constexpr const char* Id = "{4D6801CB-A793-4C49-ABD4-A1DC158287FA}";
};
} // namespace Orvik::Runtime
