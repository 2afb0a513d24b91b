/*
 * Returns one stored number whatever the argument is. The number can be replaced, and it is saved
 * and loaded through the shared constant storage helpers.
 */
#include "math/CConstantFunction.h"

#include "math/ConstantValueStorage.h"

namespace Orvik::Math
{
CConstantFunction::CConstantFunction(double value) : m_value(value) {}

CConstantFunction::CConstantFunction(const CConstantFunction& other) : m_value(other.m_value) {}

// The argument is unnamed because it is ignored: with 2.5 stored, Evaluate(7) gives 2.5.
double CConstantFunction::Evaluate(double) const
{
    return m_value;
}

void CConstantFunction::SetConstantValue(double value)
{
    m_value = value;
}

IFunction* CConstantFunction::Clone() const
{
    return new CConstantFunction(*this);
}

const char* CConstantFunction::GetTypeId() const
{
    return Runtime::TTypeIdentity<CConstantFunction>::Id;
}

bool CConstantFunction::Serialize(Serialization::IWriteDataStream& stream) const
{
    return WriteConstantValue(stream, m_value);
}

bool CConstantFunction::DeSerialize(const Serialization::IReadDataStream& stream)
{
    return ReadConstantValue(stream, m_value);
}
} // namespace Orvik::Math
