/*
 * Opens a folder in the desktop shell, starting from a fixed attribute or a model string resolved
 * against the root folders. When the result is not an existing folder, its parent is tried
 * instead. Whatever folder is left must exist and be admitted by the folders stored in Connect;
 * otherwise Execute ends without a message.
 */
#include "skin/app/gui_actions/COpenDirectoryAction.h"

#include "skin/app/gui_actions/ActionAttributes.h"
#include "skin/app/gui_actions/ConnectLookup.h"

#include "foundation/core/CCharString.h"
#include "foundation/coreutilities/Paths.h"
#include "skin/model/MayOpenWithShell.h"
#include "skin/parser/skinmodel/ObjectKindWords.h"
#include "system/Folders.h"
#include "system/ShellOpen.h"

namespace Orvik::AppEngine::GUIActions
{
COpenDirectoryAction::COpenDirectoryAction(const Containers::IConstNamedAttributes& attributes)
    : m_target(AttributeText(attributes, "url")),
      m_targetStringId(AttributeText(attributes, "url_string_id")),
      m_roots(CRootFolders::FromList(attributes.GetValue("root_path")))
{
}

bool COpenDirectoryAction::Connect(IAppModelConnect& model)
{
    m_folders = model.GetAllowedFolders();
    if (!m_targetStringId.empty())
    {
        m_targetString = LookUp<DataModel::IConstCaptureString>(model, m_targetStringId, GetMessageLog(),
                                                                ObjectKindWords::kString);
    }
    // True even when the string was not found: Execute then falls back to the "url" attribute.
    return true;
}

void COpenDirectoryAction::Disconnect()
{
    m_targetString = nullptr;
}

void COpenDirectoryAction::Execute()
{
    std::string target = m_target;
    if (m_targetString != nullptr)
    {
        const char* value = m_targetString->GetValue();
        target = value != nullptr ? value : "";
    }
    target = m_roots.Resolve(target, -1, true);
    if (target.empty())
    {
        return;
    }
    // Goes up one level only. For "/data/kits/a.wav" this gives "/data/kits"; if that folder does
    // not exist either, the second FolderExists test stops the action. The permission check comes
    // after this step because it has to judge the folder that is really opened.
    if (!System::FolderExists(target.c_str()))
    {
        Core::CCharString folder(target.c_str());
        System::ToParentFolder(folder);
        target = folder.GetCString();
    }
    if (System::FolderExists(target.c_str()) && MayOpenWithShell(target.c_str(), m_folders))
    {
        System::ShellOpen(target.c_str(), nullptr);
    }
}
} // namespace Orvik::AppEngine::GUIActions
