/*
 * Holds one double that can be read, replaced, cloned and stored. Saving and loading go through
 * the storage helpers that the constant functions use as well, so all of them share one stored
 * form.
 */
#include "math/CConstant.h"

#include "math/ConstantValueStorage.h"

namespace Orvik::Math
{
CConstant::CConstant(double value) : m_value(value) {}

CConstant::CConstant(const CConstant& other) : m_value(other.m_value) {}

double CConstant::GetValue() const
{
    return m_value;
}

void CConstant::SetConstantValue(double value)
{
    m_value = value;
}

IConstant* CConstant::Clone() const
{
    return new CConstant(*this);
}

const char* CConstant::GetTypeId() const
{
    return Runtime::TTypeIdentity<CConstant>::Id;
}

bool CConstant::Serialize(Serialization::IWriteDataStream& stream) const
{
    return WriteConstantValue(stream, m_value);
}

bool CConstant::DeSerialize(const Serialization::IReadDataStream& stream)
{
    return ReadConstantValue(stream, m_value);
}
} // namespace Orvik::Math
