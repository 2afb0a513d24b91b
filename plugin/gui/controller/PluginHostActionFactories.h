#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Orvik::Core
{
class ICommand;
}

namespace Orvik::System
{
class CCriticalSection;
}

namespace Orvik::AppEngine
{
class ICustomActionFactory;
class ISkinUI;
} // namespace Orvik::AppEngine

namespace Orvik::Audio::Plugin
{
// The skin action types through which a plug-in's skin loads and drives
// hosted plug-ins. The hosting library fills the table when it is loaded;
// each GUI controller registers one new factory per entry at Connect, made
// with the skin UI, the command to run after a hosted plug-in's preset
// changed and the controller's lock. An empty table offers no such actions.
struct CPluginHostActionFactory
{
    using Make = std::function<AppEngine::ICustomActionFactory*(
        AppEngine::ISkinUI& skin, Core::ICommand* afterPresetChange, System::CCriticalSection& lock)>;
    std::string name;
    Make make;
};

// Replaces an entry of the same name, else appends; call at load time only.
void AddPluginHostActionFactory(CPluginHostActionFactory entry);
const std::vector<CPluginHostActionFactory>& GetPluginHostActionFactories();
// The names a controller removes from its skin widget at every Connect, in
// this order, whether the table has them or not.
const std::vector<std::string>& GetPluginHostActionNames();
} // namespace Orvik::Audio::Plugin
