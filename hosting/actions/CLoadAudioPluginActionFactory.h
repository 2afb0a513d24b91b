#pragma once

#include "skin/model/CBaseCustomActionFactory.h"

namespace Orvik::Core
{
class ICommand;
class ILock;
} // namespace Orvik::Core

namespace Orvik::System
{
class CAllowedFolders;
}

namespace Orvik::Audio::PluginHost
{
// Makes the load-audio-plug-in action ("load_plugin_action" and
// "PluginHost::ShowPluginMenu") from a skin element's attributes. Every action
// gets the GUI controller's lock and change command (neither owned). With a
// "load_save_object_id" it also gets the load and save object actions and the
// folder menu it shares with the actions of the same folders; only the
// folders that the allowed folders (not owned, may be null: none) admit are
// listed.
class CLoadAudioPluginActionFactory : public AppEngine::CBaseCustomActionFactory
{
public:
    static constexpr const char* kTypeName = "load_plugin_action";
    static constexpr const char* kMenuTypeName = "PluginHost::ShowPluginMenu";
    // Lists attributes keep at most this many items.
    static constexpr int kMaxListItems = 4096;

    CLoadAudioPluginActionFactory(Core::ILock* guiLock, Core::ICommand* changeCommand,
                                  const System::CAllowedFolders* folders);

    CLoadAudioPluginActionFactory* Clone() const override;
    AppEngine::ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;

private:
    Core::ILock* m_guiLock;
    Core::ICommand* m_changeCommand;
    const System::CAllowedFolders* m_folders;
};
} // namespace Orvik::Audio::PluginHost
