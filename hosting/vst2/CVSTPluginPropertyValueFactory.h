#pragma once

#include "hosting/IAudioPluginPropertyValue.h"

#include <cstdint>
#include <string>

namespace Orvik::Audio::VSTHost
{
// One loadable VST 2 plug-in of a module: a plain module's effect or one
// member of a shell.
class CVSTPluginPropertyValueFactory : public PluginHost::IAudioPluginPropertyValueFactory
{
public:
    CVSTPluginPropertyValueFactory() = default;
    CVSTPluginPropertyValueFactory(std::string name, std::string path, std::int32_t pluginID)
        : m_name(std::move(name)), m_path(std::move(path)), m_pluginID(pluginID)
    {
    }

    const char* GetName() const override { return m_name.c_str(); }
    // A value holding the loaded plug-in; null when the identifier is
    // negative or the load fails.
    PluginHost::IAudioPluginPropertyValue* CreateValue() override;
    CVSTPluginPropertyValueFactory* Clone() const override
    {
        return new CVSTPluginPropertyValueFactory(*this);
    }

    const std::string& GetPath() const { return m_path; }
    std::int32_t GetPluginID() const { return m_pluginID; }

private:
    std::string m_name;
    std::string m_path;
    std::int32_t m_pluginID = -1;
};
} // namespace Orvik::Audio::VSTHost
