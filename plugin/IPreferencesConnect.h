#pragma once

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Runtime
{
class INamedObjectsFactory;
}

namespace Orvik::Audio::Plugin
{
// An object that reads its settings from a preferences source.
class IPreferencesConnect
{
public:
    virtual void ConnectPreferences(const Runtime::INamedObjectsFactory* preferences) = 0;
    virtual void DisconnectPreferences() = 0;
    virtual ~IPreferencesConnect() = default;
};
} // namespace Orvik::Audio::Plugin

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::Plugin::IPreferencesConnect>
{
    static constexpr const char* Name = "IPreferencesConnect";
    static constexpr const char* Id = "{E00CA5A9-58FA-4e78-B724-556D1F9F9E2D}";
};
} // namespace Orvik::Runtime
