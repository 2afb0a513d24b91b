/*
 * Joins an open file dialog to an embedded load action, m_load, which does the loading. Connect
 * and Disconnect are passed on to it, and Execute hands it the chosen file and then sets the
 * optional result parameter.
 */
#include "skin/app/gui_actions/CLaunchObjectLoadDialogAction.h"

#include "skin/app/gui_actions/ActionAttributes.h"
#include "skin/app/gui_actions/ConnectLookup.h"
#include "skin/app/gui_actions/DialogSupport.h"
#include "skin/app/gui_actions/ObjectDialogAttributes.h"

#include "gui/controls/CFileOpenDialog.h"

namespace Orvik::AppEngine::GUIActions
{
// file_types is tested for null here because an absent one must become "*", where AttributeText
// would give "".
CLaunchObjectLoadDialogAction::CLaunchObjectLoadDialogAction(
    const Containers::IConstNamedAttributes& attributes)
    : m_title(AttributeText(attributes, "title")),
      m_defaultFolder(NormalizedPathAttribute(attributes, "default_path")),
      m_resultParamId(AttributeText(attributes, "result_param_id")),
      m_fileTypes(attributes.GetValue("file_types") != nullptr ? attributes.GetValue("file_types") : "*"),
      m_load(EmbeddedActionAttributes(attributes, "load_context"))
{
}

bool CLaunchObjectLoadDialogAction::Connect(IAppModelConnect& model)
{
    m_folders = model.GetAllowedFolders();
    // A failure here does not end Connect; the result parameter is still looked up, and both must
    // succeed for true.
    bool result = m_load.Connect(model);
    if (!m_resultParamId.empty())
    {
        m_resultParam =
            LookUp<DataModel::ICaptureParam>(model, m_resultParamId, GetMessageLog(), "writable parameter");
        result = result && m_resultParam != nullptr;
    }
    return result;
}

void CLaunchObjectLoadDialogAction::Disconnect()
{
    m_load.Disconnect();
    m_resultParam = nullptr;
}

void CLaunchObjectLoadDialogAction::Execute()
{
    GUI::Dialogs::CFileOpenDialog dialog;
    if (!m_defaultFolder.empty())
    {
        PrepareInitialFolder(m_defaultFolder, m_folders);
        dialog.SetInitialDirectory(m_defaultFolder.c_str());
    }
    dialog.SetTitle(m_title.empty() ? nullptr : m_title.c_str());
    dialog.AddFilter(m_fileTypes.c_str(), m_fileTypes.c_str());
    dialog.SetFileMustExist(true);
    char* path = nullptr;
    const bool chosen = dialog.Show(nullptr, path);
    const std::string file = TakeChosenPath(path);
    if (chosen)
    {
        // Loading comes before the result parameter is set, so code that reacts to the parameter
        // runs after the load attempt.
        m_load.LoadChosenFile(file.c_str());
    }
    if (m_resultParam != nullptr)
    {
        // Tells whether a file was chosen, not whether it loaded: a file that fails to load still
        // gives 1.
        m_resultParam->SetValue(chosen ? 1.0 : 0.0);
    }
}
} // namespace Orvik::AppEngine::GUIActions
