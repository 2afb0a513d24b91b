#pragma once

#include "skin/app/gui_actions/CLoadObjectAction.h"

#include "skin/model/CBaseCustomAction.h"
#include "system/CAllowedFolders.h"

#include <string>

namespace Orvik::AppEngine::GUIActions
{
// "DisplayObjectLoadDialog": the open-file dialog, then the chosen file
// loaded into the model object by an embedded "LoadObject".
class CLaunchObjectLoadDialogAction : public CBaseCustomAction
{
public:
    // Reads "object_id", "file_types", "result_param_id", "applicative_type",
    // "load_context", "title" and "default_path".
    explicit CLaunchObjectLoadDialogAction(const Containers::IConstNamedAttributes& attributes);

    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    std::string m_title;
    std::string m_defaultFolder;
    std::string m_resultParamId;
    std::string m_fileTypes;
    CLoadObjectAction m_load;
    DataModel::ICaptureParam* m_resultParam = nullptr;
    System::CAllowedFolders m_folders;
};
} // namespace Orvik::AppEngine::GUIActions
