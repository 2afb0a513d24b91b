#pragma once

#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/TContainerItem.h"

namespace Orvik::Serialization
{
// How the vector serializers write and read one element under its name: as
// the container serializers do, with doubles as plain double values.
template <class T> struct TVectorItem : TContainerItem<T>
{
};

template <> struct TVectorItem<double>
{
    static bool Write(IWriteDataStream& stream, const char* name, const double& item)
    {
        return stream.WriteDouble(name, item);
    }
    static bool Read(const IReadDataStream& stream, const char* name, double& item)
    {
        return stream.ReadDouble(name, item);
    }
};

// Pointers to polymorphic objects are written as typed values, a null pointer
// as a null one. Reading them into a vector needs the owner's rules on what
// becomes of the objects replaced, so only writing is offered.
template <class T> struct TVectorItem<T*>
{
    static bool Write(IWriteDataStream& stream, const char* name, T* const& item)
    {
        return stream.WriteObject(name, CTypeSerializer(item));
    }
};
} // namespace Orvik::Serialization
