#pragma once

#include "datamodel/TCaptureObject.h"
#include "datamodel/objects/CSurfaceInfo.h"

#include "system/CMTEventProvider.h"

namespace Orvik::DataModel::Objects
{
// The surface capture shared between threads; it starts as a clone of the
// description's default, a constant surface.
class CMTCaptureSurface : public TCaptureObject<IConstSurfaceInfo, CSurfaceInfo, System::CMTEventProvider>
{
public:
    explicit CMTCaptureSurface(Core::ILock* lock = nullptr) : TCaptureObject(lock) {}
};
} // namespace Orvik::DataModel::Objects
