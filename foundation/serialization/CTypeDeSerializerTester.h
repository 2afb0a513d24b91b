#pragma once

#include "foundation/serialization/IDeSerialize.h"

namespace Orvik::Serialization
{
// A probe read in place of a typed value: it reads no object, but records
// whether it ran, the stream's partial flag and, on a partial stream, whether
// "isNull" and "type" are present.
class CTypeDeSerializerTester : public virtual IDeSerialize
{
public:
    CTypeDeSerializerTester();

    // Always true.
    bool DeSerialize(const IReadDataStream& stream) override;

    bool GetFlag() const { return m_flag; }
    bool WasTested() const { return m_tested; }
    bool HasIsNull() const { return m_hasIsNull; }
    bool HasType() const { return m_hasType; }

private:
    bool m_flag;
    bool m_tested;
    bool m_hasIsNull;
    bool m_hasType;
};
} // namespace Orvik::Serialization
