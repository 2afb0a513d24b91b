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
// "OpenDirectory": opens a folder the model's folders admit (for a file, the
// folder that holds it) in the desktop's file manager.
class COpenDirectoryAction : public CBaseCustomAction
{
public:
    // Reads "url", "url_string_id" and "root_path".
    explicit COpenDirectoryAction(const Containers::IConstNamedAttributes& attributes);

    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    std::string m_target;
    std::string m_targetStringId;
    CRootFolders m_roots;
    const DataModel::IConstCaptureString* m_targetString = nullptr;
    System::CAllowedFolders m_folders;
};
} // namespace Orvik::AppEngine::GUIActions
