/*
 * Fixes the link template's two type arguments for curves, a read-only capture as source and a
 * writable one as target, and adds nothing of its own beyond a constructor that forwards both
 * pointers.
 */
#pragma once

#include "datamodel/TICaptureObject.h"
#include "datamodel/links/TCaptureObjectLink.h"
#include "datamodel/objects/IConstCurveInfo.h"

#include "math/IFunction.h"

namespace Orvik::DataModel::Objects
{
// Copies one curve capture into another.
class CCaptureCurveLink
    : public TCaptureObjectLink<TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>,
                                TICaptureObject<const Math::IFunction&, IConstCurveInfo>>
{
public:
    CCaptureCurveLink(TIConstCaptureObject<const Math::IFunction&, IConstCurveInfo>* source,
                      TICaptureObject<const Math::IFunction&, IConstCurveInfo>* target)
        : TCaptureObjectLink(source, target)
    {
    }
};
} // namespace Orvik::DataModel::Objects
