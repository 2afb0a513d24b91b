/*
 * Probes a partial stream for the two marks of a typed value and keeps only whether each was
 * there, not its value.
 */
#include "foundation/serialization/CTypeDeSerializerTester.h"

#include "foundation/serialization/IReadDataStream.h"
#include "foundation/serialization/TypedValue.h"

#include <memory>

namespace Orvik::Serialization
{
CTypeDeSerializerTester::CTypeDeSerializerTester()
    : m_flag(false), m_tested(false), m_hasIsNull(false), m_hasType(false)
{
}

bool CTypeDeSerializerTester::DeSerialize(const IReadDataStream& stream)
{
    m_flag = stream.GetFlag();
    m_tested = true;
    if (m_flag)
    {
        bool isNull = false;
        m_hasIsNull = stream.ReadBool(kTypedValueIsNull, isNull);
        // The text is the caller's to free; starting from null keeps the delete harmless when
        // nothing was read.
        char* type = nullptr;
        m_hasType = stream.ReadString(kTypedValueType, type);
        delete[] type;
    }
    return true;
}
} // namespace Orvik::Serialization
