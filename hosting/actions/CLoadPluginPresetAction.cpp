/*
 * Loads a preset file into the plug-in that a property holds and, with syncing on, copies the
 * presets manager's file path into a string. Connect looks up both, then HandlePluginChanged takes
 * a reference to the plug-in's item and listens to its manager. A preset change posts SyncPath
 * through the invoker, and SyncPath reads the path from the held item. Execute goes through the
 * property's current value instead, so it also works with syncing off. Disconnect removes the
 * listeners and gives the reference back.
 */
#include "hosting/actions/CLoadPluginPresetAction.h"

#include "hosting/IAudioPluginPropertyValue.h"
#include "hosting/actions/ActionAttributes.h"
#include "hosting/actions/FindModelCapture.h"

#include "datamodel/objects/IDynamicPropertyValue.h"
#include "plugin/IAudioPlugin.h"
#include "plugin/IPresetsManager.h"
#include "system/IThreadInvoker.h"

#include <memory>

namespace Orvik::Audio::PluginHost
{
namespace
{
// Null passes straight through: no item, an item without a plug-in and a plug-in without a manager
// all give null, so callers need a single test.
Plugin::IPresetsManager* ManagerOf(Core::IRefCountItem<Plugin::IAudioPlugin*>* item)
{
    Plugin::IAudioPlugin* plugin = item != nullptr ? item->Get() : nullptr;
    return plugin != nullptr ? plugin->GetPresetsManager() : nullptr;
}

// No reference is added here; HandlePluginChanged takes its own when it keeps the item.
Core::IRefCountItem<Plugin::IAudioPlugin*>* ItemOf(const DataModel::IConstCaptureCustomProperty& property)
{
    const auto* value = static_cast<const IAudioPluginPropertyValue*>(
        property.GetValue().GetInterface(Runtime::TTypeIdentity<IAudioPluginPropertyValue>::Id));
    return value != nullptr ? value->GetPlugin() : nullptr;
}

// Runs the path sync of the action if it still exists.
class CPostedPathSync : public Core::ICommand
{
public:
    CPostedPathSync(std::weak_ptr<CLoadPluginPresetAction*> action, void (CLoadPluginPresetAction::*sync)())
        : m_action(std::move(action)), m_sync(sync)
    {
    }
    void Execute() override
    {
        // The lock keeps only the shared pointer to the action alive, not the action itself, so
        // this has to run on the thread that destroys the action.
        if (const auto action = m_action.lock())
        {
            ((*action)->*m_sync)();
        }
    }

private:
    std::weak_ptr<CLoadPluginPresetAction*> m_action;
    void (CLoadPluginPresetAction::*m_sync)();
};
} // namespace

CLoadPluginPresetAction::CLoadPluginPresetAction(std::string pluginPropertyId, std::string presetPathStringId,
                                                 bool syncPath)
    : m_pluginPropertyId(std::move(pluginPropertyId)), m_presetPathStringId(std::move(presetPathStringId)),
      m_syncPath(syncPath), m_self(std::make_shared<CLoadPluginPresetAction*>(this))
{
}

CLoadPluginPresetAction::~CLoadPluginPresetAction()
{
    // The events hold pointers to the command members, which must be removed before those members
    // are destroyed.
    Disconnect();
}

bool CLoadPluginPresetAction::Connect(AppEngine::IAppModelConnect& model)
{
    // Connecting again first drops the earlier listeners and the held item, so nothing is
    // registered twice.
    Disconnect();
    m_invoker = model.GetThreadInvoker();
    m_plugin =
        FindModelCapture<DataModel::IConstCaptureCustomProperty>(model, m_pluginPropertyId, GetMessageLog());
    if (m_plugin != nullptr)
    {
        m_plugin->GetValueChangedEvent().AddListener(&m_pluginChanged);
    }
    m_path = FindModelCapture<DataModel::ICaptureString>(model, m_presetPathStringId, GetMessageLog());
    // The event reports later changes only, so the plug-in already in the property is picked up
    // here. With syncing off no item is held and SyncPath returns without touching the string.
    HandlePluginChanged();
    SyncPath();
    return m_plugin != nullptr && m_path != nullptr;
}

void CLoadPluginPresetAction::Disconnect()
{
    if (m_plugin != nullptr)
    {
        m_plugin->GetValueChangedEvent().RemoveAllOf(&m_pluginChanged);
    }
    Release();
    m_plugin = nullptr;
    m_path = nullptr;
    m_invoker = nullptr;
}

void CLoadPluginPresetAction::Release()
{
    if (m_held == nullptr)
    {
        return;
    }
    // The manager is reached through the held item, so the listener has to come off before the
    // reference is given back, which may be the last one.
    if (Plugin::IPresetsManager* manager = ManagerOf(m_held))
    {
        manager->GetPresetChangedEvent().RemoveAllOf(&m_presetChanged);
    }
    m_held->Release();
    m_held = nullptr;
}

void CLoadPluginPresetAction::HandlePluginChanged()
{
    if (m_plugin == nullptr || !m_syncPath)
    {
        return;
    }
    Core::IRefCountItem<Plugin::IAudioPlugin*>* item = ItemOf(*m_plugin);
    // A value without an item leaves the held one in place, and the same item again would only add
    // a second listener.
    if (item == nullptr || item == m_held)
    {
        return;
    }
    // The old item is known to differ from the new one, so releasing it first cannot drop the
    // reference about to be taken.
    Release();
    item->AddRef();
    m_held = item;
    if (Plugin::IPresetsManager* manager = ManagerOf(m_held))
    {
        manager->GetPresetChangedEvent().AddListener(&m_presetChanged);
    }
}

void CLoadPluginPresetAction::HandlePresetChanged()
{
    if (m_syncPath && m_invoker != nullptr)
    {
        // The command carries only a weak pointer to the action. If Disconnect runs before it
        // does, SyncPath finds no held item and returns.
        m_invoker->InvokeAsync(new CPostedPathSync(m_self, &CLoadPluginPresetAction::SyncPath), true);
    }
}

void CLoadPluginPresetAction::SyncPath()
{
    Plugin::IPresetsManager* manager = ManagerOf(m_held);
    if (manager == nullptr || m_path == nullptr)
    {
        return;
    }
    // The returned array is owned here and freed with delete[]; a null path clears the string.
    const std::unique_ptr<char[]> path(manager->GetPresetFilePath());
    m_path->SetValue(path != nullptr ? path.get() : "");
}

void CLoadPluginPresetAction::Execute()
{
    if (m_plugin == nullptr || m_path == nullptr)
    {
        return;
    }
    const char* path = m_path->GetValue();
    if (path == nullptr || *path == '\0')
    {
        return;
    }
    if (Plugin::IPresetsManager* manager = ManagerOf(ItemOf(*m_plugin)))
    {
        manager->LoadPresetFile(path, nullptr);
    }
}

AppEngine::ICustomAction*
CLoadPluginPresetActionFactory::CreateAction(const Containers::IConstNamedAttributes& attributes)
{
    auto* action = new CLoadPluginPresetAction(AttributeText(attributes, "plugin_property_id"),
                                               AttributeText(attributes, "preset_path_string_id"),
                                               AttributeFlag(attributes, "sync_path"));
    // The log is set before the action is handed out, because Connect passes it to the model
    // look-ups.
    action->SetMessageLog(GetMessageLog());
    return action;
}
} // namespace Orvik::Audio::PluginHost
