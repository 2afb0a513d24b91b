/*
 * Clamps values to the description's range before storing them, and stores the current value again
 * whenever the description reports a change.
 */
#include "datamodel/objects/CMTCaptureParam.h"

#include "datamodel/objects/ClampToRange.h"

namespace Orvik::DataModel::Objects
{
CMTCaptureParam::CMTCaptureParam(Core::ILock* lock)
    : TCaptureObject(lock), m_infoListener(this, &CMTCaptureParam::OnInfoChanged)
{
    GetInfo().GetEventProvider().Connect(&m_infoListener);
}

CMTCaptureParam::~CMTCaptureParam()
{
    // The listener is a member of this object, so it must be disconnected before it is destroyed.
    GetInfo().GetEventProvider().RemoveAllOf(&m_infoListener);
}

void CMTCaptureParam::ApplyValue(double value)
{
    GetHolder().SetValue(ClampToRange(value, GetInfo().GetMin(), GetInfo().GetMax()));
}

void CMTCaptureParam::OnInfoChanged()
{
    SetValueLocked(ReadValue());
}
} // namespace Orvik::DataModel::Objects
