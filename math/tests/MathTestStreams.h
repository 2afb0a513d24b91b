#pragma once

#include "foundation/serialization/CTypeSerializer.h"
#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/ISerialize.h"
#include "foundation/serialization/IWriteDataStream.h"
#include "foundation/serialization/TRuntimeDeSerializer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace Orvik::Math::Testing
{
// A nested object whose values a test writes by hand, to build stored forms
// that no object of the library would write.
class CWriter : public virtual Serialization::ISerialize
{
public:
    explicit CWriter(std::function<bool(Serialization::IWriteDataStream&)> write) : m_write(std::move(write))
    {
    }
    bool Serialize(Serialization::IWriteDataStream& stream) const override { return m_write(stream); }

private:
    std::function<bool(Serialization::IWriteDataStream&)> m_write;
};

// A stored form seen as a partial stream at every level, as an undo step or a
// copy of selected values is: every read is the inner stream's, GetFlag is
// true, and nested objects are seen the same way.
class CPartialView : public virtual Serialization::IReadDataStream
{
public:
    explicit CPartialView(const Serialization::IReadDataStream& inner) : m_inner(inner) {}

    bool GetFlag() const override { return true; }
    bool ReadObject(const char* name, Serialization::IDeSerialize& reader) const override
    {
        CNestedReader nested(reader);
        return m_inner.ReadObject(name, nested);
    }
    bool ReadData(const char* name, unsigned char*& data, std::int64_t& size) const override
    {
        return m_inner.ReadData(name, data, size);
    }
    bool ReadData(const char* name, unsigned char*& data, int& size) const override
    {
        return m_inner.ReadData(name, data, size);
    }
    bool ReadString(const char* name, char*& text) const override { return m_inner.ReadString(name, text); }
    bool ReadDouble(const char* name, double& value) const override
    {
        return m_inner.ReadDouble(name, value);
    }
    bool ReadFloat(const char* name, float& value) const override { return m_inner.ReadFloat(name, value); }
    bool ReadInt64(const char* name, std::int64_t& value) const override
    {
        return m_inner.ReadInt64(name, value);
    }
    bool ReadInt(const char* name, int& value) const override { return m_inner.ReadInt(name, value); }
    bool ReadBool(const char* name, bool& value) const override { return m_inner.ReadBool(name, value); }
    bool ReadData(const char* name, void* buffer, std::int64_t& size) const override
    {
        return m_inner.ReadData(name, buffer, size);
    }
    const Containers::IConstNamedAttributes* GetContext() const override { return m_inner.GetContext(); }

private:
    class CNestedReader : public virtual Serialization::IDeSerialize
    {
    public:
        explicit CNestedReader(Serialization::IDeSerialize& reader) : m_reader(reader) {}
        bool DeSerialize(const Serialization::IReadDataStream& stream) override
        {
            return m_reader.DeSerialize(CPartialView(stream));
        }

    private:
        Serialization::IDeSerialize& m_reader;
    };

    const Serialization::IReadDataStream& m_inner;
};

// The compact XML text of an attribute-layout document whose root holds the
// object as the typed value "value".
inline std::string ToXmlText(const Serialization::ITypeSerializable& object)
{
    Serialization::CXmlDataObject document("Data", Serialization::kXmlAttributes);
    EXPECT_TRUE(document.WriteObject("value", Serialization::CTypeSerializer(&object)));
    char* text = nullptr;
    EXPECT_TRUE(document.ToText(text));
    const std::unique_ptr<char[]> owned(text);
    return text != nullptr ? std::string(text) : std::string();
}

// Stores the object as a typed value in an XML document, prints the document,
// parses the text into a new document and reads the value back into an empty
// slot, so that the class registry recreates the object from its class GUID
// and the interface GUID of I. Null when any step fails.
template <class I> std::unique_ptr<I> ThroughXml(const I& object)
{
    const std::string text = ToXmlText(object);
    Serialization::CXmlDataObject document("Data", Serialization::kXmlAttributes);
    if (!document.Parse(text.c_str()))
    {
        ADD_FAILURE() << "unparsable " << text;
        return nullptr;
    }
    I* slot = nullptr;
    Serialization::TRuntimeDeSerializer<I> reader(&slot);
    EXPECT_TRUE(document.ReadObject("value", reader)) << text;
    return std::unique_ptr<I>(slot);
}
} // namespace Orvik::Math::Testing
