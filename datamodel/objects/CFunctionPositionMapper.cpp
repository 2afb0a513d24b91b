/*
 * Converts between a parameter's value and its position by combining a linear range with two
 * functions, one for each direction. The mapper owns both functions and does not check that they
 * are inverses, so the caller must pass a matching pair.
 */
#include "datamodel/objects/CFunctionPositionMapper.h"

#include "datamodel/objects/ParamValueType.h"

#include "math/IFunction.h"
#include "math/SharedFunctions.h"

namespace Orvik::DataModel::Objects
{
namespace
{
Math::IFunction* OrIdentity(Math::IFunction* function)
{
    // The shared identity is cloned because the mapper deletes the functions it holds.
    return function != nullptr ? function : Math::GetIdentityFunction().Clone();
}
} // namespace

CFunctionPositionMapper::CFunctionPositionMapper(int type, double min, double max, Math::IFunction* toValue,
                                                 Math::IFunction* toPosition)
    : m_type(type), m_min(min), m_max(max), m_inverseRange(max == min ? 1.0 : 1.0 / (max - min)),
      m_toValue(OrIdentity(toValue)), m_toPosition(OrIdentity(toPosition))
{
}

// Each copy needs its own clones, since both functions are held by unique_ptr.
CFunctionPositionMapper::CFunctionPositionMapper(const CFunctionPositionMapper& other)
    : IParamPositionMapper(), m_type(other.m_type), m_min(other.m_min), m_max(other.m_max),
      m_inverseRange(other.m_inverseRange), m_toValue(other.m_toValue->Clone()),
      m_toPosition(other.m_toPosition->Clone())
{
}

// Defined here, where IFunction is a complete type, as deleting through the unique_ptr members
// requires.
CFunctionPositionMapper::~CFunctionPositionMapper() = default;

double CFunctionPositionMapper::ValueToPosition(double value) const
{
    return m_toPosition->Evaluate((RoundValueByType(value, m_min, m_max, m_type) - m_min) * m_inverseRange);
}

double CFunctionPositionMapper::PositionToValue(double position) const
{
    // With a range of 20 to 120 and a squaring function, position 0.5 gives 20 + 100 * 0.25 = 45
    // before rounding.
    return RoundValueByType(m_min + (m_max - m_min) * m_toValue->Evaluate(position), m_min, m_max, m_type);
}

IParamPositionMapper* CFunctionPositionMapper::Clone() const
{
    return new CFunctionPositionMapper(*this);
}
} // namespace Orvik::DataModel::Objects
