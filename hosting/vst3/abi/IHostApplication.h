/*
 * Services a plug-in can ask of its host: the host's name, objects created on request, and whether
 * an interface is supported.
 */
#pragma once

#include "hosting/vst3/abi/FUnknown.h"

namespace OrvikExt::VST3
{
class IHostApplication : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IHostApplication");
    virtual tresult getName(String128 name) = 0;
    virtual tresult createInstance(const char* cid, const char* interfaceId, void** obj) = 0;

protected:
    ~IHostApplication() = default;
};

class IPlugInterfaceSupport : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IPlugInterfaceSupport");
    // The answer is a tresult in which true is 0, so compare it with kResultTrue and do not test
    // it as a bool.
    virtual tresult isPlugInterfaceSupported(const char* interfaceId) = 0;

protected:
    ~IPlugInterfaceSupport() = default;
};
} // namespace OrvikExt::VST3
