#pragma once

#include "foundation/core/CCharString.h"
#include "foundation/serialization/IReadDataHolder.h"

namespace Orvik::Serialization
{
class IReadDataStream;

// One named value of a read stream seen as an unnamed holder: every read is
// the stream's read of the same kind under the name, with its result. With an
// empty name an object reads itself from the stream's own level. Made on the
// stack for one read; the stream is not owned.
class CReadDataStreamAttribute : public virtual IReadDataHolder
{
public:
    CReadDataStreamAttribute(const IReadDataStream& stream, const char* name);

    bool GetFlag() const override;
    bool ReadObject(IDeSerialize& reader) const override;
    bool ReadData(unsigned char*& data, std::int64_t& size) const override;
    bool ReadData(unsigned char*& data, int& size) const override;
    bool ReadString(char*& text) const override;
    bool ReadDouble(double& value) const override;
    bool ReadFloat(float& value) const override;
    bool ReadInt64(std::int64_t& value) const override;
    bool ReadInt(int& value) const override;
    bool ReadBool(bool& value) const override;
    const Containers::IConstNamedAttributes* GetContext() const override;

private:
    Core::CCharString m_name;
    const IReadDataStream* m_stream;
};
} // namespace Orvik::Serialization
