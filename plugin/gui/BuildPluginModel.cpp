/*
 * Parses a model file in two passes and fills the model in between with the objects that the first
 * pass found to be needed. One parser and one factory serve both passes, so variables and parser
 * settings made at the start hold for the second as well. The order is fixed: the name list exists
 * only after the first pass, and the second can link only to what is already in the model.
 */
#include "plugin/gui/BuildPluginModel.h"

#include "plugin/gui/DefinePluginSkinVariables.h"
#include "plugin/gui/ExposePluginModelToSkin.h"

#include "skin/model/CSkinModelFactory.h"
#include "skin/model/ModelObjectExposure.h"
#include "skin/parser/CSkinParser.h"

namespace Orvik::Audio::Plugin
{
bool BuildPluginModel(const char* path, AppEngine::ISkinModel& model,
                      const IPluginGUIConnections& connections, Core::IMessageLog* log,
                      Core::ICommand* listenerA, Core::ICommand* listenerB, AppEngine::ISkinModel* sourceA,
                      AppEngine::ISkinModel* sourceB,
                      const std::function<void(AppEngine::CSkinParser&, const char*)>& parserSetup)
{
    AppEngine::CSkinParser parser(log);
    AppEngine::CSkinModelFactory factory(log, &parser, &model, nullptr);
    DefinePluginSkinVariables(connections, [&factory](const char* name, const char* value)
                              { factory.SetVariable(name, value); });
    if (parserSetup)
    {
        parserSetup(parser, path);
    }
    if (!factory.PreParse(path))
    {
        return false;
    }
    AppEngine::ISkinModelExposure* referenced = factory.GetReferencedIds();
    // The two null MIDI listeners are skipped by the exposure; false leaves polling to the values
    // that have no change event, such as the transport position.
    ExposePluginModelToSkin(connections, model, referenced, listenerA, listenerB, nullptr, nullptr, false);
    for (AppEngine::ISkinModel* source : {sourceA, sourceB})
    {
        if (source != nullptr)
        {
            AppEngine::ImportPublicObjects(model, *source, referenced);
        }
    }
    return factory.ParseModelFile(path, false);
}
} // namespace Orvik::Audio::Plugin
