/*
 * Hands the skin UI its three creators and then registers the model actions.
 */
#include "skin/app/SkinAppRegistration.h"

#include "skin/app/CDirectoryMenuBuilderCreator.h"
#include "skin/app/CGUIActionCreator.h"
#include "skin/app/CObjectTransferCreator.h"
#include "skin/app/model_actions/ModelActionRegistration.h"

#include "skin/ui/SkinAppServices.h"

namespace Orvik::AppEngine
{
void RegisterSkinAppClasses()
{
    // Static because the setters receive plain addresses: the creators must outlive this call, and
    // a repeated call passes the same three objects again.
    static GUIActions::CGUIActionCreator actionCreator;
    static CDirectoryMenuBuilderCreator menuBuilderCreator;
    static CObjectTransferCreator transferCreator;
    SetGUIActionCreator(&actionCreator);
    SetDirectoryMenuBuilderCreator(&menuBuilderCreator);
    SetObjectTransferCreator(&transferCreator);
    ModelActions::RegisterModelActions();
}
} // namespace Orvik::AppEngine
