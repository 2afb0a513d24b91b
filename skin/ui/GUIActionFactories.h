#pragma once

#include "skin/model/CBaseCustomActionFactory.h"
#include "skin/ui/IGUIActionCreator.h"
#include "skin/ui/SkinAppServices.h"

#include <memory>

namespace Orvik::AppEngine
{
class CCustomActionFactoryMap;
class CSkinModelFactory;
} // namespace Orvik::AppEngine

namespace Orvik::AppEngine::GUIActions
{
// A factory that hands the ACTION element to the installed action creator
// as one kind of GUI action; without a creator it makes no action.
template <class Derived, GUIActionKind Kind> class TGUIActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomActionFactory* Clone() const override { return new Derived; }
    ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override
    {
        IGUIActionCreator* creator = AppEngine::GetGUIActionCreator();
        return creator != nullptr ? creator->CreateAction(Kind, attributes, GetMessageLog()) : nullptr;
    }
    // Loading, saving and handing a target to the desktop open no window of
    // their own; in a worker model the load reports its failures to the log.
    bool ShowsUserInterface() const override
    {
        return Kind != GUIActionKind::LoadObject && Kind != GUIActionKind::SaveObject &&
               Kind != GUIActionKind::OpenUrl && Kind != GUIActionKind::OpenDirectory;
    }
};

// The base of the open and save file dialog factories: it reads the
// attributes that both dialogs take and hands them to the new action.
class CLaunchFileDialogActionFactory : public CBaseCustomActionFactory
{
public:
    ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) override;

protected:
    // The concrete dialog action, or null.
    virtual IFileDialogAction* CreateDialogAction(const char* filePathStringId, const char* fileTypes) = 0;
};

class CLaunchFileOpenDialogActionFactory : public CLaunchFileDialogActionFactory
{
public:
    ICustomActionFactory* Clone() const override { return new CLaunchFileOpenDialogActionFactory; }

protected:
    IFileDialogAction* CreateDialogAction(const char* filePathStringId, const char* fileTypes) override;
};

class CLaunchFileSaveDialogActionFactory : public CLaunchFileDialogActionFactory
{
public:
    ICustomActionFactory* Clone() const override { return new CLaunchFileSaveDialogActionFactory; }

protected:
    IFileDialogAction* CreateDialogAction(const char* filePathStringId, const char* fileTypes) override;
};

class CLaunchFolderSelectDialogActionFactory
    : public TGUIActionFactory<CLaunchFolderSelectDialogActionFactory, GUIActionKind::FolderSelectDialog>
{
};
class CShowMessageBoxActionFactory
    : public TGUIActionFactory<CShowMessageBoxActionFactory, GUIActionKind::MessageBox>
{
};
class COpenURLActionFactory : public TGUIActionFactory<COpenURLActionFactory, GUIActionKind::OpenUrl>
{
};
class COpenDirectoryActionFactory
    : public TGUIActionFactory<COpenDirectoryActionFactory, GUIActionKind::OpenDirectory>
{
};
class CLaunchObjectLoadDialogActionFactory
    : public TGUIActionFactory<CLaunchObjectLoadDialogActionFactory, GUIActionKind::ObjectLoadDialog>
{
};
class CLaunchObjectSaveDialogActionFactory
    : public TGUIActionFactory<CLaunchObjectSaveDialogActionFactory, GUIActionKind::ObjectSaveDialog>
{
};
class CCopyObjectActionFactory : public TGUIActionFactory<CCopyObjectActionFactory, GUIActionKind::CopyObject>
{
};
class CPasteObjectActionFactory
    : public TGUIActionFactory<CPasteObjectActionFactory, GUIActionKind::PasteObject>
{
};
class CLoadObjectActionFactory : public TGUIActionFactory<CLoadObjectActionFactory, GUIActionKind::LoadObject>
{
};
class CSaveObjectActionFactory : public TGUIActionFactory<CSaveObjectActionFactory, GUIActionKind::SaveObject>
{
};

// One factory of each GUI action type, in the fixed order: made once per
// process, immutable, shared by every model factory.
const std::shared_ptr<const CCustomActionFactoryMap>& GetGUIActionTypes();
// Gives the model factory the shared GUI action types.
void RegisterGUIActionFactories(CSkinModelFactory& factory);
} // namespace Orvik::AppEngine::GUIActions
