/*
 * Provides an in-memory stream that a serializer can write to and read back from, with a text dump
 * for comparison. Values live in a map keyed by name, each as an integer, an optional text or a
 * nested stream. Writes replace the value of that name, and reads succeed only when the name
 * exists and holds the kind asked for. Nested objects are streams of the same class, so reading,
 * writing and dumping recurse.
 */
#pragma once

#include "foundation/core/TextUtilities.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/IReadWriteDataStream.h"
#include "foundation/serialization/ISerialize.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace Orvik::Serialization::Testing
{
// A minimal stream for tests of serializers: it keeps integers, strings and
// nested objects in name order and prints them as text; other kinds fail.
// Nested objects share the partial flag and the context of their parent.
class CRecordingDataStream : public virtual IReadWriteDataStream
{
public:
    using Value = std::variant<int, std::optional<std::string>, std::shared_ptr<CRecordingDataStream>>;

    // The context is only pointed to and is handed on to nested streams, so it must outlive them
    // all.
    explicit CRecordingDataStream(bool partial = false,
                                  const Containers::IConstNamedAttributes* context = nullptr)
        : m_partial(partial), m_context(context)
    {
    }

    // The values as text: name=1, name="text", name=null, name{...}, separated by spaces.
    std::string Dump() const
    {
        std::string text;
        // The map is sorted by name, so the text does not depend on the order of writing: b=2
        // written before a=1 still gives "a=1 b=2".
        for (const auto& [name, value] : m_values)
        {
            text += text.empty() ? "" : " ";
            text += name;
            if (const int* number = std::get_if<int>(&value))
            {
                text += "=" + std::to_string(*number);
            }
            else if (const auto* string = std::get_if<std::optional<std::string>>(&value))
            {
                // The test is on the optional and not on the text, so an empty text prints as two
                // quotes and only a null one prints as null.
                text += *string ? "=\"" + **string + "\"" : "=null";
            }
            else
            {
                // An object without values prints as its name followed by empty braces.
                text += "{" + std::get<std::shared_ptr<CRecordingDataStream>>(value)->Dump() + "}";
            }
        }
        return text;
    }

    // The object value of that name, made empty when absent, for building input by hand.
    CRecordingDataStream& Object(const std::string& name)
    {
        auto child = std::make_shared<CRecordingDataStream>(m_partial, m_context);
        m_values[name] = child;
        return *child;
    }

    bool GetFlag() const override { return m_partial; }
    bool ReadObject(const char* name, IDeSerialize& reader) const override
    {
        const auto* child = Find<std::shared_ptr<CRecordingDataStream>>(name);
        // Fails when the name is absent or holds another kind, and otherwise returns what the
        // reader returns.
        return child != nullptr && reader.DeSerialize(**child);
    }
    // The unsupported kinds return false and leave their outputs alone, so a serializer that
    // depends on one sees a failed read.
    bool ReadData(const char*, unsigned char*&, std::int64_t&) const override { return false; }
    bool ReadData(const char*, unsigned char*&, int&) const override { return false; }
    bool ReadString(const char* name, char*& text) const override
    {
        const auto* value = Find<std::optional<std::string>>(name);
        if (value == nullptr)
        {
            return false;
        }
        // The caller receives a copy of its own. A stored null is a successful read that yields
        // null, unlike a missing name, which returns false and does not touch the argument.
        text = *value ? CoreUtilities::DuplicateString((*value)->c_str()) : nullptr;
        return true;
    }
    bool ReadDouble(const char*, double&) const override { return false; }
    bool ReadFloat(const char*, float&) const override { return false; }
    bool ReadInt64(const char*, std::int64_t&) const override { return false; }
    bool ReadInt(const char* name, int& value) const override
    {
        const int* stored = Find<int>(name);
        // The argument keeps its old value when nothing is found, so a default set by the caller
        // survives.
        if (stored == nullptr)
        {
            return false;
        }
        value = *stored;
        return true;
    }
    bool ReadBool(const char*, bool&) const override { return false; }
    bool ReadData(const char*, void*, std::int64_t&) const override { return false; }
    const Containers::IConstNamedAttributes* GetContext() const override { return m_context; }

    bool WriteObject(const char* name, const ISerialize& writer) override
    {
        auto child = std::make_shared<CRecordingDataStream>(m_partial, m_context);
        const bool result = writer.Serialize(*child);
        // The child is stored even when the writer fails, so Dump can show what was written up to
        // that point.
        m_values[name] = child;
        return result;
    }
    bool WriteData(const char*, const void*, std::int64_t) override { return false; }
    bool WriteString(const char* name, const char* text) override
    {
        // Null is kept as an empty optional, so that ReadString can give null back and not an
        // empty text.
        m_values[name] = text != nullptr ? std::optional<std::string>(text) : std::nullopt;
        return true;
    }
    bool WriteDouble(const char*, const double&) override { return false; }
    bool WriteFloat(const char*, const float&) override { return false; }
    bool WriteInt64(const char*, const std::int64_t&) override { return false; }
    bool WriteInt(const char* name, const int& value) override
    {
        m_values[name] = value;
        return true;
    }
    bool WriteBool(const char*, const bool&) override { return false; }

private:
    // Gives null both for an unknown name and for a value of another kind: an integer stored as
    // "a" is not found as a text. The name must not be null, because the lookup builds a
    // std::string from it. The pointer refers into the map and is valid until that entry is
    // replaced.
    template <class T> const T* Find(const char* name) const
    {
        const auto found = m_values.find(name);
        return found != m_values.end() ? std::get_if<T>(&found->second) : nullptr;
    }

    bool m_partial;
    const Containers::IConstNamedAttributes* m_context;
    // Nested streams are held by shared pointer, which lets the value type name this class before
    // it is complete. A copied stream would share its children with the source.
    std::map<std::string, Value> m_values;
};
} // namespace Orvik::Serialization::Testing
