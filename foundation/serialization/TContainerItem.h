#pragma once

#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/ISerialize.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <memory>

namespace Orvik::Serialization
{
// How the container serializers write and read one element of a list under
// its item name. The general form serves records: an element is an object
// value written by its ISerialize and read by its IDeSerialize. Texts and
// integers have their own forms below.
template <class T> struct TContainerItem
{
    static bool Write(IWriteDataStream& stream, const char* name, const T& item)
    {
        return stream.WriteObject(name, item);
    }
    static bool Read(const IReadDataStream& stream, const char* name, T& item)
    {
        return stream.ReadObject(name, item);
    }
};

// Texts that the list does not own can only be written.
template <> struct TContainerItem<const char*>
{
    static bool Write(IWriteDataStream& stream, const char* name, const char* item)
    {
        return stream.WriteString(name, item);
    }
};

// Owned texts; a null text is a null string value.
template <> struct TContainerItem<std::unique_ptr<char[]>>
{
    static bool Write(IWriteDataStream& stream, const char* name, const std::unique_ptr<char[]>& item)
    {
        return stream.WriteString(name, item.get());
    }
    static bool Read(const IReadDataStream& stream, const char* name, std::unique_ptr<char[]>& item)
    {
        char* text = nullptr;
        if (!stream.ReadString(name, text))
        {
            return false;
        }
        item.reset(text);
        return true;
    }
};

template <> struct TContainerItem<int>
{
    static bool Write(IWriteDataStream& stream, const char* name, const int& item)
    {
        return stream.WriteInt(name, item);
    }
    static bool Read(const IReadDataStream& stream, const char* name, int& item)
    {
        return stream.ReadInt(name, item);
    }
};
} // namespace Orvik::Serialization
