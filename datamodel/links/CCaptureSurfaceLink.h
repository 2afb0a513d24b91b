/*
 * Fixes the link template to functions of two variables, which the captures pass by reference; the
 * class only hands its two ends to TCaptureObjectLink and leaves the linking to it, with no state
 * or override of its own.
 */
#pragma once

#include "datamodel/TICaptureObject.h"
#include "datamodel/links/TCaptureObjectLink.h"
#include "datamodel/objects/IConstSurfaceInfo.h"

#include "math/IBinaryFunction.h"

namespace Orvik::DataModel::Objects
{
// Copies one surface capture into another.
class CCaptureSurfaceLink
    : public TCaptureObjectLink<TIConstCaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo>,
                                TICaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo>>
{
public:
    CCaptureSurfaceLink(TIConstCaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo>* source,
                        TICaptureObject<const Math::IBinaryFunction&, IConstSurfaceInfo>* target)
        : TCaptureObjectLink(source, target)
    {
    }
};
} // namespace Orvik::DataModel::Objects
