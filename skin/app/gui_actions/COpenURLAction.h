#pragma once

#include "skin/app/gui_actions/CRootFolders.h"

#include "datamodel/CaptureIdentities.h"
#include "skin/model/CBaseCustomAction.h"
#include "system/CAllowedFolders.h"

#include <string>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::AppEngine::GUIActions
{
// "OpenUrl": hands a web address, or a file or folder the model's folders
// admit, to the desktop's default handler. Only "http", "https" and
// "mailto" addresses and files that are neither executable nor launchers
// pass. The application comes from the skin's "application" attribute only:
// "explorer.exe" opens the folder that holds the target, any other the
// target itself.
class COpenURLAction : public CBaseCustomAction
{
public:
    // Reads "url", "url_string_id", "application", "root_path" and
    // "root_path_index_param_id".
    explicit COpenURLAction(const Containers::IConstNamedAttributes& attributes);

    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    std::string m_target;
    std::string m_application;
    std::string m_targetStringId;
    std::string m_rootIndexParamId;
    CRootFolders m_roots;
    const DataModel::IConstCaptureString* m_targetString = nullptr;
    const DataModel::IConstCaptureParam* m_rootIndexParam = nullptr;
    System::CAllowedFolders m_folders;
};
} // namespace Orvik::AppEngine::GUIActions
