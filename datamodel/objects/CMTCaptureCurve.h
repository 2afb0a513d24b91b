#pragma once

#include "datamodel/TCaptureObject.h"
#include "datamodel/objects/CCurveInfo.h"

#include "system/CMTEventProvider.h"

namespace Orvik::DataModel::Objects
{
// The curve capture shared between threads; it starts as the identity.
class CMTCaptureCurve : public TCaptureObject<IConstCurveInfo, CCurveInfo, System::CMTEventProvider>
{
public:
    explicit CMTCaptureCurve(Core::ILock* lock = nullptr);
};
} // namespace Orvik::DataModel::Objects
