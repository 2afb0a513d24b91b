#pragma once

#include "foundation/core/CCharString.h"
#include "foundation/serialization/IWriteDataHolder.h"

namespace Orvik::Serialization
{
class IWriteDataStream;

// One named value of a write stream seen as an unnamed holder: every write is
// the stream's write of the same kind under the name, with its result. With
// an empty name an object writes itself at the stream's own level. Made on the
// stack for one write; the stream is not owned.
class CWriteDataStreamAttribute : public virtual IWriteDataHolder
{
public:
    CWriteDataStreamAttribute(IWriteDataStream& stream, const char* name);

    bool WriteObject(const ISerialize& writer) override;
    bool WriteData(const void* data, std::int64_t size) override;
    bool WriteString(const char* text) override;
    bool WriteDouble(const double& value) override;
    bool WriteFloat(const float& value) override;
    bool WriteInt64(const std::int64_t& value) override;
    bool WriteInt(const int& value) override;
    bool WriteBool(const bool& value) override;

private:
    Core::CCharString m_name;
    IWriteDataStream* m_stream;
};
} // namespace Orvik::Serialization
