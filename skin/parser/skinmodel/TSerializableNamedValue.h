#pragma once

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/ISerializable.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <memory>
#include <string>
#include <type_traits>

namespace Orvik::AppEngine
{
// An entry of a model state: a name and a value of T (int, double, char* for
// a UTF-8 text kept as a string, or a whole nested model state). Stored as
// "name" and "value"; copies copy both, a nested state as a state.
template <class T> class TSerializableNamedValue : public virtual Serialization::ISerializable
{
public:
    using Value = std::conditional_t<std::is_same_v<T, char*>, std::string, T>;

    TSerializableNamedValue() : value() {}
    TSerializableNamedValue(std::string entryName, Value entryValue)
        : name(std::move(entryName)), value(std::move(entryValue))
    {
    }
    TSerializableNamedValue(const TSerializableNamedValue&) = default;
    TSerializableNamedValue(TSerializableNamedValue&&) noexcept = default;
    TSerializableNamedValue& operator=(const TSerializableNamedValue&) = default;
    TSerializableNamedValue& operator=(TSerializableNamedValue&&) noexcept = default;

    bool Serialize(Serialization::IWriteDataStream& stream) const override
    {
        const bool named = stream.WriteString("name", name.c_str());
        if constexpr (std::is_same_v<T, int>)
        {
            return stream.WriteInt("value", value) && named;
        }
        else if constexpr (std::is_same_v<T, double>)
        {
            return stream.WriteDouble("value", value) && named;
        }
        else if constexpr (std::is_same_v<T, char*>)
        {
            return stream.WriteString("value", value.c_str()) && named;
        }
        else
        {
            return stream.WriteObject("value", value) && named;
        }
    }

    // A value missing from the stream stays as it was; the result is true
    // when both name and value were read, or on a partial stream.
    bool DeSerialize(const Serialization::IReadDataStream& stream) override
    {
        bool named = false;
        char* text = nullptr;
        if (stream.ReadString("name", text))
        {
            const std::unique_ptr<char[]> owned(text);
            name = owned != nullptr ? owned.get() : "";
            named = true;
        }
        bool valued = false;
        if constexpr (std::is_same_v<T, int>)
        {
            valued = stream.ReadInt("value", value);
        }
        else if constexpr (std::is_same_v<T, double>)
        {
            valued = stream.ReadDouble("value", value);
        }
        else if constexpr (std::is_same_v<T, char*>)
        {
            char* read = nullptr;
            valued = stream.ReadString("value", read);
            if (valued)
            {
                const std::unique_ptr<char[]> owned(read);
                value = owned != nullptr ? owned.get() : "";
            }
        }
        else
        {
            typename T::CNestedReader reader(value);
            valued = stream.ReadObject("value", reader);
        }
        return (named && valued) || stream.GetFlag();
    }

    std::string name;
    Value value;
};
} // namespace Orvik::AppEngine
