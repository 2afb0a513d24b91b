#pragma once

#include "skin/app/gui_actions/CObjectFileLoader.h"
#include "skin/app/gui_actions/CRootFolders.h"

#include "skin/model/CBaseCustomAction.h"

#include "system/CAllowedFolders.h"

#include <string>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::AppEngine::GUIActions
{
// "LoadObject": loads the file that a fixed path or a model string names,
// relative paths resolved against the root folders, into a model object.
// Paths from the skin or the model are read only where the model's folders
// admit; a failed load shows the "Load File Error" box, or, in a model that
// allows no user interface (a worker model's), is reported to the log.
class CLoadObjectAction : public CBaseCustomAction
{
public:
    // Reads "object_id", "file_path_string_id", "file_path", "root_path",
    // "root_path_index_param_id", "applicative_type" and "load_context".
    explicit CLoadObjectAction(const Containers::IConstNamedAttributes& attributes);

    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

    // Loads a path the user chose (in a dialog, say), wherever it lies.
    void LoadChosenFile(const char* path);
    CObjectFileLoader& GetLoader() { return m_loader; }

private:
    void LoadOrReport(const std::string& path);
    void ReportFailure(const std::string& path, const std::string& reason) const;

    std::string m_objectId;
    std::string m_filePath;
    std::string m_filePathStringId;
    std::string m_rootIndexParamId;
    CRootFolders m_roots;
    CObjectFileLoader m_loader;
    const DataModel::IConstCaptureString* m_filePathString = nullptr;
    const DataModel::IConstCaptureParam* m_rootIndexParam = nullptr;
    System::CAllowedFolders m_folders;
    bool m_userInterface = true;
    Core::IMessageLog* m_actionLog = nullptr;
};
} // namespace Orvik::AppEngine::GUIActions
