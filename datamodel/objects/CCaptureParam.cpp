/*
 * Limits values as they are stored, and sets the current value again whenever its description
 * reports a change.
 */
#include "datamodel/objects/CCaptureParam.h"

#include "datamodel/objects/ClampToRange.h"

namespace Orvik::DataModel::Objects
{
CCaptureParam::CCaptureParam() : m_clip(true), m_infoListener(this, &CCaptureParam::OnInfoChanged)
{
    GetInfo().GetEventProvider().Connect(&m_infoListener);
}

CCaptureParam::~CCaptureParam()
{
    // The listener is a member and dies before the base class, so the description must let go of
    // it here.
    GetInfo().GetEventProvider().RemoveAllOf(&m_infoListener);
}

void CCaptureParam::ApplyValue(double value)
{
    GetHolder().SetValue(m_clip ? ClampToRange(value, GetInfo().GetMin(), GetInfo().GetMax()) : value);
}

void CCaptureParam::OnInfoChanged()
{
    SetValueLocked(ReadValue());
}
} // namespace Orvik::DataModel::Objects
