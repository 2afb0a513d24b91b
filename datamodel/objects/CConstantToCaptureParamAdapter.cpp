/*
 * Takes both the value and its text from the wrapped constant, the text being formed with the
 * adapter's own description.
 */
#include "datamodel/objects/CConstantToCaptureParamAdapter.h"

#include "datamodel/objects/ParamValueText.h"

#include "math/CConstant.h"

namespace Orvik::DataModel::Objects
{
// The substitute for null has no other owner, so it is owned even when the caller passes false.
CConstantToCaptureParamAdapter::CConstantToCaptureParamAdapter(const Math::IConstant* constant, bool owned)
    : m_constant(constant != nullptr ? constant : new Math::CConstant(0.0),
                 constant != nullptr ? owned : true)
{
}

double CConstantToCaptureParamAdapter::GetValue() const
{
    return m_constant->GetValue();
}

char* CConstantToCaptureParamAdapter::GetValueAsText() const
{
    return ParamValueToTextWithUnit(m_info, GetValue());
}
} // namespace Orvik::DataModel::Objects
