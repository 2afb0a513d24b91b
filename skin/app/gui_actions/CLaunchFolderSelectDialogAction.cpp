/*
 * Lets the user pick a folder and keeps it in a model string. Execute opens the browser at the
 * folder the string resolves to, and passes the choice through the root folders before storing it.
 * Without a connected string the browser opens with no set folder and the choice is not stored.
 */
#include "skin/app/gui_actions/CLaunchFolderSelectDialogAction.h"

#include "skin/app/gui_actions/ActionAttributes.h"
#include "skin/app/gui_actions/ConnectLookup.h"
#include "skin/app/gui_actions/DialogSupport.h"

#include "gui/controls/CFolderSelectDialog.h"

namespace Orvik::AppEngine::GUIActions
{
CLaunchFolderSelectDialogAction::CLaunchFolderSelectDialogAction(
    const Containers::IConstNamedAttributes& attributes)
    : m_pathStringId(AttributeText(attributes, "file_path_string_id")),
      m_roots(CRootFolders::FromList(attributes.GetValue("root_path")))
{
}

bool CLaunchFolderSelectDialogAction::Connect(IAppModelConnect& model)
{
    // The string is optional, so an action without its id still connects.
    if (m_pathStringId.empty())
    {
        return true;
    }
    m_pathString =
        LookUp<DataModel::ICaptureString>(model, m_pathStringId, GetMessageLog(), "writable string");
    return m_pathString != nullptr;
}

void CLaunchFolderSelectDialogAction::Disconnect()
{
    m_pathString = nullptr;
}

void CLaunchFolderSelectDialogAction::Execute()
{
    GUI::Dialogs::CFolderSelectDialog dialog;
    if (m_pathString != nullptr)
    {
        const char* value = m_pathString->GetValue();
        dialog.SetInitialDirectory(m_roots.Resolve(value != nullptr ? value : "", -1, true).c_str());
    }
    char* path = nullptr;
    const bool chosen = dialog.Show(nullptr, path);
    std::string folder = TakeChosenPath(path);
    if (chosen && m_pathString != nullptr)
    {
        // Called for its change to folder; the index it returns is not needed here. It must come
        // before SetValue, or the full path would be stored.
        m_roots.FindRoot(folder);
        m_pathString->SetValue(folder.c_str());
    }
}
} // namespace Orvik::AppEngine::GUIActions
