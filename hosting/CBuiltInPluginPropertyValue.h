#pragma once

#include "hosting/CAudioPluginPropertyValue.h"

#include "plugin/ISelfPluginFactory.h"

#include "datamodel/CaptureIdentities.h"
#include "foundation/runtime/TTypeIdentity.h"

#include <memory>
#include <string>

namespace Orvik::Audio::PluginHost
{
// The plug-in value whose instance is made in-process: by the running
// plug-in's self-plug-in factory when the value has one (asked first; clones
// share it and fresh values find it in their property's metadata), else
// through the class registry by the plug-in identifier. While no instance
// exists the value keeps the instance's state (XML text, root "Root") for
// the next successful load.
//
// Stored as the processing settings, "type" = "Builtin", "pluginID",
// "savedState", the state under the XML-name Base64 of "plugin" + the
// identifier, and "pluginName". An instance whose state cannot be written
// (the running plug-in writing its own state) gives "savedState" false; a
// state read for the running plug-in's own view is not applied to it (the
// plug-in's state is the host's to restore, and applying it would replace
// the very values being read).
class CBuiltInPluginPropertyValue : public CAudioPluginPropertyValue, public virtual Plugin::ISelfPluginValue
{
public:
    CBuiltInPluginPropertyValue() = default;
    CBuiltInPluginPropertyValue(const CBuiltInPluginPropertyValue& other);
    CBuiltInPluginPropertyValue& operator=(const CBuiltInPluginPropertyValue&) = delete;
    ~CBuiltInPluginPropertyValue() override;

    bool Reload() override;
    Core::CCharString GetPluginName() const override;
    const char* GetTypeId() const override;
    CBuiltInPluginPropertyValue* Clone() const override { return new CBuiltInPluginPropertyValue(*this); }
    const void* GetInterface(const char* typeId) const override;
    void* GetInterface(const char* typeId) override;

    // Also takes the "host_controller_locked" parameter and the self-plug-in
    // factory.
    void ConnectMetadata(const Runtime::INamedObjectsFactory* metadata) override;
    void DisconnectMetadata() override;
    void ConnectPreferences(const Runtime::INamedObjectsFactory*) override {}
    void DisconnectPreferences() override {}

    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    bool AttachSelfPlugin(Plugin::ISelfPluginFactory& factory) override;

    // Installs the instance (null: keeps the current one's state and lets it
    // go) under the identifier.
    void AttachInstance(Plugin::IAudioPlugin* instance, const char* pluginId, bool runningPlugin = false);
    // Creates an instance for the identifier; true when one is held after.
    bool LoadPluginByID(const char* pluginId);

    const std::string& GetPluginId() const { return m_pluginId; }
    bool HasPendingState() const { return m_pending != nullptr; }
    const std::string* GetPendingState() const { return m_pending.get(); }

    // The key of the stored state for an identifier.
    static std::string StateKey(const std::string& pluginId);

protected:
    bool DescribesSamePlugin(const CAudioPluginPropertyValue& other) const override;

private:
    using CControllerLock = Core::IRefCountItem<DataModel::IConstCaptureParam&>;

    // The instance's state as XML text; false when it cannot be written.
    bool InstanceState(std::string& text) const;
    bool ApplyState(const char* text, const Serialization::IReadDataStream* context);
    void SetSelfFactory(Plugin::ISelfPluginFactory* factory);

    std::string m_name;
    std::string m_pluginId;
    std::unique_ptr<std::string> m_pending;
    CControllerLock* m_controllerLock = nullptr;
    Plugin::ISelfPluginFactory* m_selfFactory = nullptr;
};
} // namespace Orvik::Audio::PluginHost

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::PluginHost::CBuiltInPluginPropertyValue>
{
    static constexpr const char* Name = "CBuiltInPluginPropertyValue";
    static constexpr const char* Id = Audio::Plugin::ISelfPluginValue::kValueClassId;
};
} // namespace Orvik::Runtime
