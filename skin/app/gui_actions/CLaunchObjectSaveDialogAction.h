#pragma once

#include "skin/app/gui_actions/CSaveObjectAction.h"

#include "skin/model/CBaseCustomAction.h"
#include "system/CAllowedFolders.h"

#include <string>

namespace Orvik::AppEngine::GUIActions
{
// "DisplayObjectSaveDialog": the save-file dialog, then the model object
// written to the chosen file by an embedded "SaveObject".
class CLaunchObjectSaveDialogAction : public CBaseCustomAction
{
public:
    // Reads "object_id", "file_types", "result_param_id", "applicative_type",
    // "save_context", "title" and "default_path".
    explicit CLaunchObjectSaveDialogAction(const Containers::IConstNamedAttributes& attributes);

    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    std::string m_title;
    std::string m_defaultFolder;
    std::string m_resultParamId;
    std::string m_fileTypes;
    std::string m_defaultExtension;
    CSaveObjectAction m_save;
    DataModel::ICaptureParam* m_resultParam = nullptr;
    System::CAllowedFolders m_folders;
};
} // namespace Orvik::AppEngine::GUIActions
