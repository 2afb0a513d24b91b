/*
 * Makes the hosting's stored values and skin actions available for creation. Value classes go to
 * the static factory; actions go to the plug-in GUI's table as a type name paired with a function
 * that builds an action factory when called. Most of these functions ignore the skin, the command
 * and the lock they are offered, while the slot action uses all three.
 */
#include "hosting/HostingRegistration.h"

#include "hosting/CBuiltInPluginPropertyValue.h"
#include "hosting/actions/CAssignPluginParametersAction.h"
#include "hosting/actions/CLearnPluginParameterAction.h"
#include "hosting/actions/CListPluginParametersAction.h"
#include "hosting/actions/CLoadAudioPluginActionFactory.h"
#include "hosting/actions/CLoadPluginPresetAction.h"
#include "hosting/actions/CParamsMappingTable.h"
#include "hosting/actions/CPluginParameterStringToValueAction.h"
#include "hosting/actions/CPluginParameterValueToStringAction.h"

#include "plugin/gui/controller/PluginHostActionFactories.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/ui/ISkinUI.h"
#include "system/CCriticalSection.h"

#include "foundation/runtime/TStaticFactory.h"

namespace Orvik::Audio::PluginHost
{
namespace
{
// Factory needs a kTypeName and a default constructor. The lambda captures nothing, so an entry
// carries no state from one call to the next, and each call returns a new factory to which no
// pointer is kept here.
template <class Factory> void AddActionFactory()
{
    Plugin::AddPluginHostActionFactory({Factory::kTypeName,
                                        [](AppEngine::ISkinUI&, Core::ICommand*,
                                           System::CCriticalSection&) -> AppEngine::ICustomActionFactory*
                                        { return new Factory; }});
}

// The slot action under both of its names, each controller's own lock and
// change command handed to every action.
void AddLoadAudioPluginActionFactory(const char* name)
{
    Plugin::AddPluginHostActionFactory(
        {name,
         [](AppEngine::ISkinUI& skin, Core::ICommand* changeCommand,
            System::CCriticalSection& lock) -> AppEngine::ICustomActionFactory* {
             // The addresses of the lock and of the model's folder list are handed on, not copies,
             // so both must outlive whatever uses them.
             return new CLoadAudioPluginActionFactory(&lock, changeCommand,
                                                      &skin.GetModel().GetAllowedFolders());
         }});
}
} // namespace

void RegisterHostingClasses()
{
    // One class is entered under two interfaces, as a plug-in value and as a general property
    // value. The mapping table below needs just the second.
    Runtime::TStaticFactory<CBuiltInPluginPropertyValue, IAudioPluginPropertyValue>::Register();
    Runtime::TStaticFactory<CBuiltInPluginPropertyValue,
                            DataModel::Objects::IDynamicPropertyValue>::Register();
    Runtime::TStaticFactory<CParamsMappingTable, DataModel::Objects::IDynamicPropertyValue>::Register();
    // Both names lead to the same factory class, and the factory is not told which of them was
    // used.
    AddLoadAudioPluginActionFactory(CLoadAudioPluginActionFactory::kTypeName);
    AddLoadAudioPluginActionFactory(CLoadAudioPluginActionFactory::kMenuTypeName);
    AddActionFactory<CLoadPluginPresetActionFactory>();
    AddActionFactory<CListPluginParametersActionFactory>();
    AddActionFactory<CPluginParameterValueToStringActionFactory>();
    AddActionFactory<CPluginParameterStringToValueActionFactory>();
    AddActionFactory<CLearnPluginParameterActionFactory>();
    AddActionFactory<CAssignPluginParametersActionFactory>();
}
} // namespace Orvik::Audio::PluginHost
