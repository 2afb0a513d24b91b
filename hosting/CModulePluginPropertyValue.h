#pragma once

#include "hosting/CAudioPluginPropertyValue.h"
#include "hosting/CHostedLatency.h"

#include "foundation/core/CCharString.h"
#include "foundation/serialization/IWriteDataStream.h"

#include <string>

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::Audio::PluginHost
{
// The part shared by the values of plug-ins loaded from module files: the
// module's path, the plug-in's last known name, the editor scaling and the
// log of refused modules. A format's value adds the plug-in's identifier,
// the folders, the loading and the stored form.
class CModulePluginPropertyValue : public CAudioPluginPropertyValue, public virtual IPluginEditorScaling
{
public:
    CModulePluginPropertyValue& operator=(const CModulePluginPropertyValue&) = delete;

    // The running plug-in's name, else the last one known, else the module's
    // file name.
    Core::CCharString GetPluginName() const override;
    const std::string& GetPath() const { return m_path; }
    // Loads the plug-in from the module chosen for a moved plug-in: false when
    // it does not load or holds another plug-in.
    virtual bool LoadFile(const char* path) = 0;
    // Warnings (refused modules, cut folder settings); not owned.
    void SetMessageLog(Core::IMessageLog* log) { m_log = log; }

    // IPluginEditorScaling.
    void SetAutoScaleEditor(bool autoScale) override;
    bool GetAutoScaleEditor() const override { return m_autoScaleEditor; }

    const void* GetInterface(const char* typeId) const override;
    void* GetInterface(const char* typeId) override;

protected:
    CModulePluginPropertyValue() = default;
    CModulePluginPropertyValue(const CModulePluginPropertyValue& other) = default;

    void Log(const std::string& line) const;
    // One line when the bound cut a latency the plug-in reported.
    void LogCutLatency(CHostedLatency& latency) const;
    // The end of the stored form: "savedState", the running instance's state
    // (else the kept one, when given) under the key, "pluginName" and
    // "autoScaleEditor".
    void WriteStateAndName(Serialization::IWriteDataStream& stream, const std::string& key,
                           const Serialization::ISerialize* kept) const;

    std::string m_path;
    std::string m_name;
    bool m_autoScaleEditor = false;
    Core::IMessageLog* m_log = nullptr;
};
} // namespace Orvik::Audio::PluginHost

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::PluginHost::CModulePluginPropertyValue>
{
    static constexpr const char* Name = "CModulePluginPropertyValue";
    static constexpr const char* Id = "{6A0C7E42-3B1D-4F58-9E26-B4D17C08A5F3}";
};
} // namespace Orvik::Runtime
