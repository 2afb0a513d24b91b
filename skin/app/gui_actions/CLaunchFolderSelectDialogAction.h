#pragma once

#include "skin/app/gui_actions/CRootFolders.h"

#include "datamodel/CaptureIdentities.h"
#include "skin/model/CBaseCustomAction.h"

#include <string>

namespace Orvik::Containers
{
class IConstNamedAttributes;
}

namespace Orvik::AppEngine::GUIActions
{
// "DisplayFolderSelectDialog": the folder browser, opened at the folder a
// path string names; the chosen folder is written back relative to the first
// root folder that holds it.
class CLaunchFolderSelectDialogAction : public CBaseCustomAction
{
public:
    // Reads "file_path_string_id" and "root_path".
    explicit CLaunchFolderSelectDialogAction(const Containers::IConstNamedAttributes& attributes);

    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

private:
    std::string m_pathStringId;
    CRootFolders m_roots;
    DataModel::ICaptureString* m_pathString = nullptr;
};
} // namespace Orvik::AppEngine::GUIActions
