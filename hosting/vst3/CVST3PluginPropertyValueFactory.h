#pragma once

#include "hosting/IAudioPluginPropertyValue.h"
#include "hosting/vst3/FUID.h"

#include <string>

namespace Orvik::Audio::VST3Host
{
// One audio-effect class of a VST 3 module, as a value to create.
class CVST3PluginPropertyValueFactory : public PluginHost::IAudioPluginPropertyValueFactory
{
public:
    CVST3PluginPropertyValueFactory() = default;
    CVST3PluginPropertyValueFactory(std::string name, std::string path, const FUID& classID)
        : m_name(std::move(name)), m_path(std::move(path)), m_classID(classID)
    {
    }

    const char* GetName() const override { return m_name.c_str(); }
    // A value holding the loaded class; null when the load fails.
    PluginHost::IAudioPluginPropertyValue* CreateValue() override;
    CVST3PluginPropertyValueFactory* Clone() const override
    {
        return new CVST3PluginPropertyValueFactory(*this);
    }

    const std::string& GetPath() const { return m_path; }
    const FUID& GetClassID() const { return m_classID; }

private:
    std::string m_name;
    std::string m_path;
    FUID m_classID;
};
} // namespace Orvik::Audio::VST3Host
