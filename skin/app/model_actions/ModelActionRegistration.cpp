#include "skin/app/model_actions/ModelActionRegistration.h"

#include "skin/app/model_actions/CSequenceAction.h"
#include "skin/model/BuiltInModelActions.h"

namespace Orvik::AppEngine::ModelActions
{
void RegisterModelActions()
{
    AddBuiltInModelActionPrototype("Sequence", new CSequenceActionFactory());
}
} // namespace Orvik::AppEngine::ModelActions
