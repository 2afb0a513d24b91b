#pragma once

#include "foundation/serialization/CXmlDataObject.h"
#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/IReadDataStream.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace Orvik::Audio::Fuzz
{
// The view of a stream that a reader sees as partial, nested objects included.
class CPartialView : public virtual Serialization::IReadDataStream
{
public:
    explicit CPartialView(const Serialization::IReadDataStream& stream) : m_stream(stream) {}

    bool GetFlag() const override { return true; }
    bool ReadObject(const char* name, Serialization::IDeSerialize& reader) const override
    {
        CNestedReader nested(reader);
        return m_stream.ReadObject(name, nested);
    }
    bool ReadData(const char* name, unsigned char*& data, std::int64_t& size) const override
    {
        return m_stream.ReadData(name, data, size);
    }
    bool ReadData(const char* name, unsigned char*& data, int& size) const override
    {
        return m_stream.ReadData(name, data, size);
    }
    bool ReadString(const char* name, char*& text) const override { return m_stream.ReadString(name, text); }
    bool ReadDouble(const char* name, double& value) const override
    {
        return m_stream.ReadDouble(name, value);
    }
    bool ReadFloat(const char* name, float& value) const override { return m_stream.ReadFloat(name, value); }
    bool ReadInt64(const char* name, std::int64_t& value) const override
    {
        return m_stream.ReadInt64(name, value);
    }
    bool ReadInt(const char* name, int& value) const override { return m_stream.ReadInt(name, value); }
    bool ReadBool(const char* name, bool& value) const override { return m_stream.ReadBool(name, value); }
    bool ReadData(const char* name, void* buffer, std::int64_t& size) const override
    {
        return m_stream.ReadData(name, buffer, size);
    }
    const Containers::IConstNamedAttributes* GetContext() const override { return m_stream.GetContext(); }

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

    const Serialization::IReadDataStream& m_stream;
};

// Stops the run when a property that must hold does not.
inline void Check(bool condition)
{
    if (!condition)
    {
        std::abort();
    }
}

// Calls read with the input parsed as an XML document in the attribute and
// the typed-element layouts, each as a complete and as a partial stream.
template <class Read> void ReadAsDocuments(const std::uint8_t* data, std::size_t size, Read read)
{
    for (Serialization::EXmlLayout layout : {Serialization::kXmlAttributes, Serialization::kXmlTypedElements})
    {
        Serialization::CXmlDataObject input("Root", layout);
        if (!input.Parse(reinterpret_cast<const char*>(data), size))
        {
            return;
        }
        read(static_cast<const Serialization::IReadDataStream&>(input));
        read(static_cast<const Serialization::IReadDataStream&>(CPartialView(input)));
    }
}
} // namespace Orvik::Audio::Fuzz
