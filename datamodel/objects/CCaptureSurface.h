#pragma once

#include "datamodel/TCaptureObject.h"
#include "datamodel/objects/CSurfaceInfo.h"

#include "foundation/core/CEventProvider.h"

namespace Orvik::DataModel::Objects
{
// The surface capture of single-thread owners; surfaces are compared by
// identity.
class CCaptureSurface : public TCaptureObject<IConstSurfaceInfo, CSurfaceInfo, Core::CEventProvider>
{
public:
    // Holds the surface itself, owned or borrowed; null keeps a clone of the
    // description's default, a constant surface.
    explicit CCaptureSurface(Math::IBinaryFunction* surface = nullptr, bool owned = true);
};
} // namespace Orvik::DataModel::Objects
