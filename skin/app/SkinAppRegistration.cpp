#include "skin/app/SkinAppRegistration.h"

#include "skin/app/CGUIActionCreator.h"
#include "skin/app/model_actions/ModelActionRegistration.h"

#include "skin/ui/SkinAppServices.h"

namespace Orvik::AppEngine
{
void RegisterSkinAppClasses()
{
    static GUIActions::CGUIActionCreator actionCreator;
    SetGUIActionCreator(&actionCreator);
    ModelActions::RegisterModelActions();
}
} // namespace Orvik::AppEngine
