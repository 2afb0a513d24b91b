#pragma once

#include "skin/app/gui_actions/CRootFolders.h"

#include "datamodel/CaptureIdentities.h"
#include "skin/model/CBaseCustomAction.h"
#include "skin/ui/IFileDialogAction.h"
#include "system/CAllowedFolders.h"

#include <string>

namespace Orvik::GUI::Dialogs
{
class CFileDialog;
}

namespace Orvik::AppEngine::GUIActions
{
// The open and save file dialog actions: they propose the file a path
// string names (resolved against the root folders) and write the chosen path
// back, relative to the first root folder that holds it, with that root's
// index; the file's name and whether one was chosen go to their own objects.
class CLaunchFileDialogAction : public CBaseCustomAction, public virtual IFileDialogAction
{
public:
    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

    void SetOpenBundles(bool) override {}
    void SetFileNameStringId(const char* id) override { m_fileNameStringId = id != nullptr ? id : ""; }
    void SetTitle(const char* title) override { m_title = title != nullptr ? title : ""; }
    void SetResultParamId(const char* id) override { m_resultParamId = id != nullptr ? id : ""; }
    void SetRootPathIndexParamId(const char* id) override { m_rootIndexParamId = id != nullptr ? id : ""; }
    void SetDefaultPath(const char* path) override { m_defaultFolder = path != nullptr ? path : ""; }
    void SetRootPaths(const std::vector<std::string>& roots) override { m_roots = CRootFolders(roots); }

protected:
    CLaunchFileDialogAction(bool save, const char* filePathStringId, const char* fileTypes);

private:
    // The path proposed from the path string, or "".
    std::string ProposedPath(int preferred) const;
    void Propose(GUI::Dialogs::CFileDialog& dialog);
    void Store(const std::string& chosen);

    const bool m_save;
    std::string m_filePathStringId;
    std::string m_fileTypes;
    std::string m_defaultExtension;
    std::string m_fileNameStringId;
    std::string m_title;
    std::string m_resultParamId;
    std::string m_rootIndexParamId;
    std::string m_defaultFolder;
    CRootFolders m_roots;
    DataModel::ICaptureString* m_filePathString = nullptr;
    DataModel::ICaptureString* m_fileNameString = nullptr;
    DataModel::ICaptureParam* m_resultParam = nullptr;
    DataModel::ICaptureParam* m_rootIndexParam = nullptr;
    System::CAllowedFolders m_folders;
};

// "DisplayFileOpenDialog".
class CLaunchFileOpenDialogAction : public CLaunchFileDialogAction
{
public:
    CLaunchFileOpenDialogAction(const char* filePathStringId, const char* fileTypes)
        : CLaunchFileDialogAction(false, filePathStringId, fileTypes)
    {
    }
};

// "DisplayFileSaveDialog".
class CLaunchFileSaveDialogAction : public CLaunchFileDialogAction
{
public:
    CLaunchFileSaveDialogAction(const char* filePathStringId, const char* fileTypes)
        : CLaunchFileDialogAction(true, filePathStringId, fileTypes)
    {
    }
};
} // namespace Orvik::AppEngine::GUIActions
