/*
 * Binds the type names of the model actions to new factory objects, and makes one property value
 * class known to the class registry.
 */
#include "skin/app/model_actions/ModelActionRegistration.h"

#include "skin/app/model_actions/CLoadURLAction.h"
#include "skin/app/model_actions/CPCADataPropertyValue.h"
#include "skin/app/model_actions/CPCAnalyzeAction.h"
#include "skin/app/model_actions/CPCProjectAction.h"
#include "skin/app/model_actions/CPCSynthesizeAction.h"
#include "skin/app/model_actions/CScanDirectoryAction.h"
#include "skin/app/model_actions/CSequenceAction.h"
#include "skin/model/BuiltInModelActions.h"

#include "foundation/runtime/TStaticFactory.h"

namespace Orvik::AppEngine::ModelActions
{
void RegisterModelActions()
{
    // The second template argument is the interface under which the class is registered.
    Runtime::TStaticFactory<CPCADataPropertyValue, DataModel::Objects::IDynamicPropertyValue>::Register();
    // The call order is the order in which the types are listed, so an entry inserted in the
    // middle moves those after it.
    AddBuiltInModelActionPrototype("PCAnalyze", new CPCAnalyzeActionFactory());
    AddBuiltInModelActionPrototype("PCSynthesize", new CPCSynthesizeActionFactory());
    AddBuiltInModelActionPrototype("PCProject", new CPCProjectActionFactory());
    AddBuiltInModelActionPrototype("ScanDirectory", new CScanDirectoryActionFactory());
    AddBuiltInModelActionPrototype("Sequence", new CSequenceActionFactory());
    AddBuiltInModelActionPrototype("LoadURL", new CLoadURLActionFactory());
}
} // namespace Orvik::AppEngine::ModelActions
