/*
 * Runs a save-file dialog and passes the picked path to an embedded save action, which does the
 * writing. Connect has to come first: it connects that inner action, derives the default extension
 * and looks up the optional result parameter, and Execute relies on all three. A cancelled dialog
 * writes no file but still sets the result parameter.
 */
#include "skin/app/gui_actions/CLaunchObjectSaveDialogAction.h"

#include "skin/app/gui_actions/ActionAttributes.h"
#include "skin/app/gui_actions/ConnectLookup.h"
#include "skin/app/gui_actions/DialogSupport.h"
#include "skin/app/gui_actions/ObjectDialogAttributes.h"

#include "gui/controls/CFileSaveDialog.h"

namespace Orvik::AppEngine::GUIActions
{
CLaunchObjectSaveDialogAction::CLaunchObjectSaveDialogAction(
    const Containers::IConstNamedAttributes& attributes)
    : m_title(AttributeText(attributes, "title")),
      m_defaultFolder(NormalizedPathAttribute(attributes, "default_path")),
      m_resultParamId(AttributeText(attributes, "result_param_id")),
      m_fileTypes(attributes.GetValue("file_types") != nullptr ? attributes.GetValue("file_types") : "*"),
      m_save(EmbeddedActionAttributes(attributes, "save_context"))
{
}

bool CLaunchObjectSaveDialogAction::Connect(IAppModelConnect& model)
{
    m_defaultExtension = DefaultExtension(m_fileTypes);
    m_folders = model.GetAllowedFolders();
    bool result = m_save.Connect(model);
    // The parameter is looked up even when the save action failed to connect, and result keeps
    // that earlier failure. Either one missing makes Connect return false, while an empty id is no
    // error.
    if (!m_resultParamId.empty())
    {
        m_resultParam =
            LookUp<DataModel::ICaptureParam>(model, m_resultParamId, GetMessageLog(), "writable parameter");
        result = result && m_resultParam != nullptr;
    }
    return result;
}

void CLaunchObjectSaveDialogAction::Disconnect()
{
    m_save.Disconnect();
    m_resultParam = nullptr;
}

void CLaunchObjectSaveDialogAction::Execute()
{
    GUI::Dialogs::CFileSaveDialog dialog;
    if (!m_defaultFolder.empty())
    {
        PrepareInitialFolder(m_defaultFolder, m_folders);
        dialog.SetInitialDirectory(m_defaultFolder.c_str());
    }
    dialog.SetTitle(m_title.empty() ? nullptr : m_title.c_str());
    dialog.AddFilter(m_fileTypes.c_str(), m_fileTypes.c_str());
    if (!m_defaultExtension.empty())
    {
        dialog.SetDefaultExtension(m_defaultExtension.c_str());
    }
    char* path = nullptr;
    const bool chosen = dialog.Show(nullptr, path);
    const std::string file = TakeChosenPath(path);
    if (chosen)
    {
        m_save.SaveToChosenFile(file.c_str());
    }
    // Tells whether a file was picked, not whether the write succeeded: 1 after a choice, 0 after
    // a cancel. It is set last, once the save call has returned.
    if (m_resultParam != nullptr)
    {
        m_resultParam->SetValue(chosen ? 1.0 : 0.0);
    }
}
} // namespace Orvik::AppEngine::GUIActions
