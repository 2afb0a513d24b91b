#pragma once

#include "hosting/CModulePluginPropertyValue.h"
#include "hosting/vst2/CVSTStateData.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/core/CCharString.h"
#include "foundation/core/IRefCountItem.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "system/CCriticalSection.h"
#include "system/CStringList.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Orvik::Audio::VSTHost
{
class CVSTPluginAdapter;

// The plug-in value of a hosted VST 2 module: the module's path, the
// plug-in's identifier (also the shell member asked for) and name, the
// plug-in folders (the "vst_plugins_paths" setting, else the default
// folders) and, while no instance runs, the plug-in's last state.
//
// Stored as the processing settings, "type" = "vst", "path" (relative to the
// first plug-in folder holding the module, without extension, with "/"),
// "pluginID", "savedState", the state record under "plugin" + the identifier,
// "pluginName" and "autoScaleEditor". A restore that names a module loads it
// only when its real path lies inside a plug-in folder or the user chose it
// in this process; any other is kept, not running, with one log line. A
// missing module is looked for in the relocation cache, then by name in the
// plug-in folders, then under a similar name there.
class CVSTPluginPropertyValue : public PluginHost::CModulePluginPropertyValue
{
public:
    CVSTPluginPropertyValue() = default;
    CVSTPluginPropertyValue(const CVSTPluginPropertyValue& other);
    CVSTPluginPropertyValue& operator=(const CVSTPluginPropertyValue&) = delete;
    ~CVSTPluginPropertyValue() override;

    // Loads the plug-in (the shell member pluginID) from the module as the
    // user asked; true when an instance is held afterwards.
    bool LoadPlugin(const char* path, std::int32_t pluginID);
    // Installs the adapter (null: keeps the instance's state and lets it go)
    // under the path and identifier.
    void SetPlugin(std::unique_ptr<CVSTPluginAdapter> adapter, const char* path, std::int32_t pluginID);
    // Rebuilds the instance with its state carried over; a module that never
    // ran in this value loads only where a restore may load it.
    bool Reload() override;
    // The module chosen for a moved plug-in: false when it does not load or
    // holds another plug-in.
    bool LoadFile(const char* path) override;
    // Rebuilt from the setting (or the default folders) at each call.
    System::CStringList GetPluginFolders() const;

    std::int32_t GetPluginID() const { return m_pluginID; }
    bool HasKeptState() const { return m_keptState != nullptr; }

    void ConnectPreferences(const Runtime::INamedObjectsFactory* preferences) override;
    void DisconnectPreferences() override;

    const char* GetTypeId() const override;
    CVSTPluginPropertyValue* Clone() const override { return new CVSTPluginPropertyValue(*this); }
    const void* GetInterface(const char* typeId) const override;
    void* GetInterface(const char* typeId) override;
    // The base's equality, then the same path, identifier and editor scaling.
    bool IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const override;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // The name of the stored state record for an identifier.
    static std::string StateKey(std::int32_t pluginID);

protected:
    bool DescribesSamePlugin(const CAudioPluginPropertyValue& other) const override;

private:
    using CFolderSetting = Core::IRefCountItem<DataModel::IConstCaptureString&>;

    // A restore's load: only a module inside the folders or chosen by the
    // user runs; any other leaves the value as it is, with a log line.
    bool LoadRestored(const std::string& path, std::int32_t pluginID);
    // The stored path's module: relocated when missing; "" for none found.
    std::string Locate(const std::string& candidate, std::int32_t pluginID,
                       const System::CStringList& folders) const;
    bool ReadInstanceState(const Serialization::IReadDataStream& stream, const char* name);

    std::int32_t m_pluginID = 0;
    CFolderSetting* m_folderSetting = nullptr;
    mutable System::CCriticalSection m_lock;
    std::unique_ptr<CVSTStateData> m_keptState;
};
} // namespace Orvik::Audio::VSTHost

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::VSTHost::CVSTPluginPropertyValue>
{
    static constexpr const char* Name = "CVSTPluginPropertyValue";
    static constexpr const char* Id = "{37B3E375-2258-4189-8507-350088B68F4C}";
};
} // namespace Orvik::Runtime
