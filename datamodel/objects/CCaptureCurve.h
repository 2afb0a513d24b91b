#pragma once

#include "datamodel/TCaptureObject.h"
#include "datamodel/objects/CCurveInfo.h"

#include "foundation/core/CEventProvider.h"

namespace Orvik::DataModel::Objects
{
// The curve capture of single-thread owners. Curves are compared by
// identity: setting any other function object stores a clone of it.
class CCaptureCurve : public TCaptureObject<IConstCurveInfo, CCurveInfo, Core::CEventProvider>
{
public:
    // Holds the function itself, owned or borrowed; null gives an owned
    // clone of the identity.
    explicit CCaptureCurve(Math::IFunction* function = nullptr, bool owned = true);
};
} // namespace Orvik::DataModel::Objects
