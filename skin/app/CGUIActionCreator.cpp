/*
 * Turns a request for a GUI action into a newly allocated action object that already has its
 * message log. A kind picks the class in CreateAction, which hands the caller's attributes to the
 * constructor, while CreateFileDialogAction picks between the save and open dialogs by a flag.
 * Both go through Made, so an action is not returned before its log is set. The creator holds no
 * state and keeps no pointer to what it returns.
 */
#include "skin/app/CGUIActionCreator.h"

#include "skin/app/gui_actions/CCopyObjectAction.h"
#include "skin/app/gui_actions/CLaunchFileDialogAction.h"
#include "skin/app/gui_actions/CLaunchFolderSelectDialogAction.h"
#include "skin/app/gui_actions/CLaunchObjectLoadDialogAction.h"
#include "skin/app/gui_actions/CLaunchObjectSaveDialogAction.h"
#include "skin/app/gui_actions/CLoadObjectAction.h"
#include "skin/app/gui_actions/COpenDirectoryAction.h"
#include "skin/app/gui_actions/COpenURLAction.h"
#include "skin/app/gui_actions/CPasteObjectAction.h"
#include "skin/app/gui_actions/CSaveObjectAction.h"
#include "skin/app/gui_actions/CShowMessageBoxAction.h"

namespace Orvik::AppEngine::GUIActions
{
namespace
{
// Keeps the concrete class as the return type, so that one helper serves both methods: each
// converts the pointer to its own interface on return. The log is passed on as it comes, null
// included.
template <class Action> Action* Made(Action* action, Core::IMessageLog* log)
{
    action->SetMessageLog(log);
    return action;
}
} // namespace

// Adding a kind takes a new case here; a kind without one gets null, so callers must be ready for
// that.
ICustomAction* CGUIActionCreator::CreateAction(GUIActionKind kind,
                                               const Containers::IConstNamedAttributes& attributes,
                                               Core::IMessageLog* log)
{
    switch (kind)
    {
    case GUIActionKind::FolderSelectDialog:
        return Made(new CLaunchFolderSelectDialogAction(attributes), log);
    case GUIActionKind::MessageBox:
        return Made(new CShowMessageBoxAction(attributes), log);
    case GUIActionKind::OpenUrl:
        return Made(new COpenURLAction(attributes), log);
    case GUIActionKind::OpenDirectory:
        return Made(new COpenDirectoryAction(attributes), log);
    case GUIActionKind::ObjectLoadDialog:
        return Made(new CLaunchObjectLoadDialogAction(attributes), log);
    case GUIActionKind::ObjectSaveDialog:
        return Made(new CLaunchObjectSaveDialogAction(attributes), log);
    case GUIActionKind::LoadObject:
        return Made(new CLoadObjectAction(attributes), log);
    case GUIActionKind::CopyObject:
        return Made(new CCopyObjectAction(attributes), log);
    case GUIActionKind::PasteObject:
        return Made(new CPasteObjectAction(attributes), log);
    case GUIActionKind::SaveObject:
        return Made(new CSaveObjectAction(attributes), log);
    default:
        return nullptr;
    }
}

// Unlike CreateAction this has no null result: whatever is not a save is an open dialog. The two
// strings are handed on unchecked.
IFileDialogAction* CGUIActionCreator::CreateFileDialogAction(bool save, const char* filePathStringId,
                                                             const char* fileTypes, Core::IMessageLog* log)
{
    if (save)
    {
        return Made(new CLaunchFileSaveDialogAction(filePathStringId, fileTypes), log);
    }
    return Made(new CLaunchFileOpenDialogAction(filePathStringId, fileTypes), log);
}
} // namespace Orvik::AppEngine::GUIActions
