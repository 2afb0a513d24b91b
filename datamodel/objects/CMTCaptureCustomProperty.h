#pragma once

#include "datamodel/objects/TCaptureCustomProperty.h"

#include "system/CMTEventProvider.h"

namespace Orvik::DataModel::Objects
{
// The custom-property capture shared between threads. A reader on another
// thread than the writer's holds the capture's lock while it uses the value.
class CMTCaptureCustomProperty : public TCaptureCustomProperty<System::CMTEventProvider>
{
public:
    explicit CMTCaptureCustomProperty(Core::ILock* lock = nullptr) : TCaptureCustomProperty(lock) {}
};
} // namespace Orvik::DataModel::Objects
