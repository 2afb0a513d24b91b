#pragma once

#include "hosting/CModulePluginPropertyValue.h"
#include "hosting/vst3/CVST3StateData.h"
#include "hosting/vst3/FUID.h"

#include "foundation/core/CCharString.h"
#include "foundation/runtime/TTypeIdentity.h"
#include "system/CStringList.h"

#include <memory>
#include <optional>
#include <string>

namespace Orvik::Audio::VST3Host
{
class CVST3PluginAdapter;

// The plug-in value of a hosted VST 3 class: the module's path (a bundle or
// a ".vst3" file), the class identifier, the display name and, while no
// instance runs, the plug-in's last state.
//
// Stored as the processing settings, "type" = "vst3", "path" (relative to
// the first plug-in folder holding the module, without extension, with "/"),
// "pluginID" (32 hexadecimal digits), "savedState", the state record under
// "plugin" + the identifier, "pluginName" and "autoScaleEditor". A restore
// that names a module loads it only when its real path lies inside a
// plug-in folder or the user chose it in this process; any other is kept,
// not running, with one log line. A missing module is looked for in the
// relocation cache, then by name in the plug-in folders, then under a
// similar name there.
class CVST3PluginPropertyValue : public PluginHost::CModulePluginPropertyValue
{
public:
    CVST3PluginPropertyValue() = default;
    CVST3PluginPropertyValue(const CVST3PluginPropertyValue& other);
    CVST3PluginPropertyValue& operator=(const CVST3PluginPropertyValue&) = delete;
    ~CVST3PluginPropertyValue() override;

    // Loads the class from the module as the user asked; true when an
    // instance is held afterwards.
    bool LoadPlugin(const char* path, const FUID& classID);
    // Installs the adapter (null: keeps the instance's state and lets it go)
    // under the path and class.
    void SetPlugin(std::unique_ptr<CVST3PluginAdapter> adapter, const char* path, const FUID& classID);
    // Rebuilds the instance with its state carried over; a module that never
    // ran in this value loads only where a restore may load it.
    bool Reload() override;
    // Another module file for the current class, chosen for a moved
    // plug-in: false when the class does not load from it.
    bool LoadFile(const char* path) override;

    // The folders searched and trusted, ";"-separated: the default VST 3
    // folders unless set.
    void SetPluginFolders(std::string folders) { m_folders = std::move(folders); }
    System::CStringList GetPluginFolders() const;

    const FUID& GetClassID() const { return m_classID; }
    bool HasKeptState() const;

    // The VST 3 folders are no setting: nothing to connect.
    void ConnectPreferences(const Runtime::INamedObjectsFactory*) override {}
    void DisconnectPreferences() override {}

    const char* GetTypeId() const override;
    CVST3PluginPropertyValue* Clone() const override { return new CVST3PluginPropertyValue(*this); }
    const void* GetInterface(const char* typeId) const override;
    void* GetInterface(const char* typeId) override;
    // The base's equality, then the same path, class and editor scaling.
    bool IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const override;

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // The name of the stored state record for a class.
    static std::string StateKey(const FUID& classID);

protected:
    bool DescribesSamePlugin(const CAudioPluginPropertyValue& other) const override;

private:
    // A restore's load: only a module inside the folders or chosen by the
    // user runs; any other leaves the value as it is, with a log line.
    bool LoadRestored(const std::string& path, const FUID& classID);
    // The stored path's module: the cached or searched one when it is
    // missing; "" for none found inside the folders.
    std::string Locate(const std::string& candidate, const FUID& classID,
                       const System::CStringList& folders) const;
    // The stored relative path joined to the first folder holding such a
    // module, else to the first folder.
    static std::string Resolve(const std::string& path, const System::CStringList& folders);
    bool ReadInstanceState(const Serialization::IReadDataStream& stream, const char* name);

    FUID m_classID;
    std::unique_ptr<CVST3StateData> m_keptState;
    std::optional<std::string> m_folders;
};
} // namespace Orvik::Audio::VST3Host

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::VST3Host::CVST3PluginPropertyValue>
{
    static constexpr const char* Name = "CVST3PluginPropertyValue";
    static constexpr const char* Id = "{F3E2022D-A285-4F68-9D9A-9BD01C3C1479}";
};
} // namespace Orvik::Runtime
