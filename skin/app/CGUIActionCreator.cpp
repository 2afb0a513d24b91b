#include "skin/app/CGUIActionCreator.h"

#include "skin/app/gui_actions/CLoadObjectAction.h"
#include "skin/app/gui_actions/CSaveObjectAction.h"

namespace Orvik::AppEngine::GUIActions
{
namespace
{
template <class Action> ICustomAction* Made(Action* action, Core::IMessageLog* log)
{
    action->SetMessageLog(log);
    return action;
}
} // namespace

ICustomAction* CGUIActionCreator::CreateAction(GUIActionKind kind,
                                               const Containers::IConstNamedAttributes& attributes,
                                               Core::IMessageLog* log)
{
    switch (kind)
    {
    case GUIActionKind::LoadObject:
        return Made(new CLoadObjectAction(attributes), log);
    case GUIActionKind::SaveObject:
        return Made(new CSaveObjectAction(attributes), log);
    default:
        return nullptr;
    }
}

IFileDialogAction* CGUIActionCreator::CreateFileDialogAction(bool, const char*, const char*,
                                                             Core::IMessageLog*)
{
    return nullptr;
}
} // namespace Orvik::AppEngine::GUIActions
