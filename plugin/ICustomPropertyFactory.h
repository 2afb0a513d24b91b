#pragma once

#include "datamodel/CaptureIdentities.h"

namespace Orvik::Audio::Plugin
{
// Makes custom properties bound to the plug-in (the DSP state property).
class ICustomPropertyFactory
{
public:
    // A new property owned by the caller.
    virtual DataModel::ICaptureCustomProperty* Create() = 0;
    virtual ~ICustomPropertyFactory() = default;
};
} // namespace Orvik::Audio::Plugin
