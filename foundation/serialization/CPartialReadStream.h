/*
 * Makes a whole read look partial: a reader that asks GetFlag gets true at whatever depth it runs,
 * while names, values and results come from the wrapped stream. Plain reads are passed straight
 * on. ReadObject alone needs more, because the inner stream calls the reader back with a stream of
 * its own choosing, so the reader is wrapped as well and the callback's stream is wrapped in turn.
 * Each wrapper holds only a reference.
 */
#pragma once

#include "foundation/serialization/IDeSerialize.h"
#include "foundation/serialization/IReadDataStream.h"

#include <cstdint>

namespace Orvik::Serialization
{
// A stream seen as a partial stream at every level, as an undo step or a copy
// of selected values is: every read is the inner stream's, GetFlag is
// true, and nested objects are seen the same way.
class CPartialReadStream : public virtual IReadDataStream
{
public:
    // The inner stream must outlive this object, which makes it fit for use within one call.
    explicit CPartialReadStream(const IReadDataStream& inner) : m_inner(inner) {}

    bool GetFlag() const override { return true; }
    bool ReadObject(const char* name, IDeSerialize& reader) const override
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
    // The size goes through by reference, so what the inner stream stores there reaches the caller
    // even when the read fails.
    bool ReadData(const char* name, void* buffer, std::int64_t& size) const override
    {
        return m_inner.ReadData(name, buffer, size);
    }
    const Containers::IConstNamedAttributes* GetContext() const override { return m_inner.GetContext(); }

private:
    class CNestedReader : public virtual IDeSerialize
    {
    public:
        explicit CNestedReader(IDeSerialize& reader) : m_reader(reader) {}
        bool DeSerialize(const IReadDataStream& stream) override
        {
            // The temporary wrapper lives until the reader returns, so the reader must not keep
            // the stream's address.
            return m_reader.DeSerialize(CPartialReadStream(stream));
        }

    private:
        IDeSerialize& m_reader;
    };

    const IReadDataStream& m_inner;
};
} // namespace Orvik::Serialization
