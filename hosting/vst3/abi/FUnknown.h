/*
 * Declares the root interfaces for calls across the plug-in boundary, where the order of the
 * virtual methods is part of the binary contract.
 */
#pragma once

#include "hosting/vst3/abi/VST3Identifiers.h"

namespace OrvikExt::VST3
{
class FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("FUnknown");
    virtual tresult queryInterface(const char* interfaceId, void** obj) = 0;
    virtual uint32 addRef() = 0;
    virtual uint32 release() = 0;

protected:
    // Protected, so objects end through release, not delete.
    ~FUnknown() = default;
};

class IPluginBase : public FUnknown
{
public:
    static constexpr TUID iid = InterfaceID("IPluginBase");
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;

protected:
    ~IPluginBase() = default;
};
} // namespace OrvikExt::VST3
