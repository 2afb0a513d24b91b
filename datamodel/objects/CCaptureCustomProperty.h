#pragma once

#include "datamodel/objects/TCaptureCustomProperty.h"

#include "foundation/core/CEventProvider.h"

namespace Orvik::DataModel::Objects
{
// The custom-property capture of single-thread owners.
class CCaptureCustomProperty : public TCaptureCustomProperty<Core::CEventProvider>
{
public:
    // The factory (borrowed, may be null) makes the callback of the values.
    explicit CCaptureCustomProperty(ICustomPropertyCallbackFactory* factory = nullptr)
        : TCaptureCustomProperty(nullptr, factory)
    {
    }
};
} // namespace Orvik::DataModel::Objects
