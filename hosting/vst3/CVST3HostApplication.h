#pragma once

#include "hosting/vst3/TVST3Object.h"
#include "hosting/vst3/abi/IHostApplication.h"

namespace Orvik::Audio::VST3Host
{
// The host's application object given to a plug-in's initialize: its name,
// messages and attribute lists on request, and which host interfaces it
// supports. One per plug-in instance.
class CVST3HostApplication
    : public TVST3Object<OrvikExt::VST3::IHostApplication, OrvikExt::VST3::IPlugInterfaceSupport>
{
public:
    static constexpr const char* kName = "Tarnwell's VST3 Host";

    OrvikExt::VST3::tresult getName(OrvikExt::VST3::String128 name) override;
    OrvikExt::VST3::tresult createInstance(const char* cid, const char* interfaceId, void** obj) override;
    OrvikExt::VST3::tresult isPlugInterfaceSupported(const char* interfaceId) override;
};
} // namespace Orvik::Audio::VST3Host
