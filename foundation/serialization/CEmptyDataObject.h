#pragma once

#include "foundation/serialization/IReadWriteDataStream.h"

namespace Orvik::Serialization
{
// A stream that stores nothing: every read and every write fails and leaves its
// outputs untouched. It answers with the partial flag and context it was given,
// so that readers can be run over "no values" under a chosen convention.
class CEmptyDataObject : public virtual IReadWriteDataStream
{
public:
    CEmptyDataObject(const Containers::IConstNamedAttributes* context, bool partial);

    bool GetFlag() const override;
    bool ReadObject(const char* name, IDeSerialize& reader) const override;
    bool ReadData(const char* name, unsigned char*& data, std::int64_t& size) const override;
    bool ReadData(const char* name, unsigned char*& data, int& size) const override;
    bool ReadString(const char* name, char*& text) const override;
    bool ReadDouble(const char* name, double& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadInt64(const char* name, std::int64_t& value) const override;
    bool ReadInt(const char* name, int& value) const override;
    bool ReadBool(const char* name, bool& value) const override;
    bool ReadData(const char* name, void* buffer, std::int64_t& size) const override;
    const Containers::IConstNamedAttributes* GetContext() const override;

    bool WriteObject(const char* name, const ISerialize& writer) override;
    bool WriteData(const char* name, const void* data, std::int64_t size) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteDouble(const char* name, const double& value) override;
    bool WriteFloat(const char* name, const float& value) override;
    bool WriteInt64(const char* name, const std::int64_t& value) override;
    bool WriteInt(const char* name, const int& value) override;
    bool WriteBool(const char* name, const bool& value) override;

private:
    bool m_partial;
    const Containers::IConstNamedAttributes* m_context;
};
} // namespace Orvik::Serialization
