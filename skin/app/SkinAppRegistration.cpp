#include "skin/app/SkinAppRegistration.h"

#include "skin/app/model_actions/ModelActionRegistration.h"

namespace Orvik::AppEngine
{
void RegisterSkinAppClasses()
{
    ModelActions::RegisterModelActions();
}
} // namespace Orvik::AppEngine
