/*
 * Answers every pair of arguments with one stored number, which SetConstantValue can replace
 * between calls. Saving and loading hand that number to the shared constant storage helpers.
 */
#include "math/CConstantBinaryFunction.h"

#include "math/ConstantValueStorage.h"

namespace Orvik::Math
{
CConstantBinaryFunction::CConstantBinaryFunction(double value) : m_value(value) {}

CConstantBinaryFunction::CConstantBinaryFunction(const CConstantBinaryFunction& other)
    : m_value(other.m_value)
{
}

// Both arguments are unnamed because they play no part: with 3 stored, even a NaN argument gives
// 3.
double CConstantBinaryFunction::Evaluate(double, double) const
{
    return m_value;
}

void CConstantBinaryFunction::SetConstantValue(double value)
{
    m_value = value;
}

IBinaryFunction* CConstantBinaryFunction::Clone() const
{
    return new CConstantBinaryFunction(*this);
}

const char* CConstantBinaryFunction::GetTypeId() const
{
    return Runtime::TTypeIdentity<CConstantBinaryFunction>::Id;
}

bool CConstantBinaryFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    return WriteConstantValue(stream, m_value);
}

bool CConstantBinaryFunction::DeSerialize(const Serialization::IReadDataStream& stream)
{
    return ReadConstantValue(stream, m_value);
}
} // namespace Orvik::Math
