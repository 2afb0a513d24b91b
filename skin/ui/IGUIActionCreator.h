#pragma once

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::AppEngine
{
class ICustomAction;
}

namespace Orvik::AppEngine::GUIActions
{
class IFileDialogAction;

// The kinds of GUI action that a skin with a user interface can declare, in
// the order their factories are registered.
enum class GUIActionKind
{
    FileOpenDialog,
    FileSaveDialog,
    FolderSelectDialog,
    MessageBox,
    OpenUrl,
    OpenDirectory,
    ObjectLoadDialog,
    ObjectSaveDialog,
    CopyObject,
    PasteObject,
    LoadObject,
    SaveObject,
};

// Builds the actions behind the GUI action factories; the application
// services install it (SetGUIActionCreator).
class IGUIActionCreator
{
public:
    // A new action owned by the caller, built from the ACTION element's
    // attributes and reporting to the log (null allowed), or null when the
    // attributes describe none. The file dialog kinds go through
    // CreateFileDialogAction.
    virtual ICustomAction* CreateAction(GUIActionKind kind,
                                        const Containers::IConstNamedAttributes& attributes,
                                        Core::IMessageLog* log) = 0;
    // A new open (save false) or save file dialog action owned by the caller,
    // or null; the factory then hands it the shared settings.
    virtual IFileDialogAction* CreateFileDialogAction(bool save, const char* filePathStringId,
                                                      const char* fileTypes, Core::IMessageLog* log) = 0;
    virtual ~IGUIActionCreator() = default;
};
} // namespace Orvik::AppEngine::GUIActions
