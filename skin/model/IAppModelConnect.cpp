/*
 * Default answers for connectors that do not override these calls, so a connector without a model
 * need not implement them.
 */
#include "skin/model/IAppModelConnect.h"

#include "system/CAllowedFolders.h"

namespace Orvik::AppEngine
{
const System::CAllowedFolders& IAppModelConnect::GetAllowedFolders()
{
    // Static because a reference is returned; the connectors that use this default share one
    // object.
    static const System::CAllowedFolders none;
    return none;
}

bool IAppModelConnect::IsUserInterfaceAllowed()
{
    return true;
}

Core::IMessageLog* IAppModelConnect::GetActionLog()
{
    return nullptr;
}

Core::ICapture* IAppModelConnect::GetUserCapture()
{
    return nullptr;
}
} // namespace Orvik::AppEngine
