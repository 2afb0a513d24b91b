/*
 * Works out which file to load, decides whether it may be read, and leaves the reading to an
 * embedded loader. Connect gives that loader its target, "alive" parameter and user capture, so it
 * has to precede any load. Execute builds the path from the model string or the fixed attribute,
 * resolves it against the roots and checks it, while LoadChosenFile skips those steps. Both end in
 * LoadOrReport, where a failure goes to a message box or to the log.
 */
#include "skin/app/gui_actions/CLoadObjectAction.h"

#include "skin/app/gui_actions/ActionAttributes.h"
#include "skin/app/gui_actions/ChosenFiles.h"
#include "skin/app/gui_actions/ParamIndex.h"
#include "skin/app/gui_actions/ConnectLookup.h"

#include "foundation/core/IMessageLog.h"
#include "foundation/coreutilities/Paths.h"
#include "foundation/runtime/IDynamicObject.h"
#include "gui/MessageBoxes.h"
#include "skin/parser/skinmodel/ObjectKindWords.h"

#include <cmath>

namespace Orvik::AppEngine::GUIActions
{
CLoadObjectAction::CLoadObjectAction(const Containers::IConstNamedAttributes& attributes)
    : m_objectId(AttributeText(attributes, "object_id")),
      m_filePath(NormalizedPathAttribute(attributes, "file_path")),
      m_filePathStringId(AttributeText(attributes, "file_path_string_id")),
      m_rootIndexParamId(AttributeText(attributes, "root_path_index_param_id")),
      m_roots(CRootFolders::FromList(attributes.GetValue("root_path")))
{
    m_loader.SetApplicativeType(AttributeText(attributes, "applicative_type").c_str());
    m_loader.SetLoadContext(AttributeText(attributes, "load_context").c_str());
}

bool CLoadObjectAction::Connect(IAppModelConnect& model)
{
    Core::IMessageLog* log = GetMessageLog();
    bool result = true;
    m_folders = model.GetAllowedFolders();
    m_userInterface = model.IsUserInterfaceAllowed();
    m_actionLog = model.GetActionLog();
    Runtime::IDynamicObject* target =
        LookUp<Runtime::IDynamicObject>(model, m_objectId, log, ObjectKindWords::kObject);
    m_loader.SetTarget(target);
    result = target != nullptr;
    // Optional inputs count only when their id is set: an empty id is skipped, but an id that
    // finds nothing makes Connect false. The lookups go on after a failure, so one Connect tries
    // them all.
    if (!m_filePathStringId.empty())
    {
        m_filePathString =
            LookUp<DataModel::IConstCaptureString>(model, m_filePathStringId, log, ObjectKindWords::kObject);
        result = result && m_filePathString != nullptr;
    }
    if (!m_rootIndexParamId.empty())
    {
        m_rootIndexParam = LookUp<DataModel::IConstCaptureParam>(model, m_rootIndexParamId, log,
                                                                 ObjectKindWords::kParameter);
        result = result && m_rootIndexParam != nullptr;
    }
    // A missing "alive" parameter does not change the result; the loader takes null for none.
    m_loader.SetAliveParam(LookUp<DataModel::ICaptureParam>(model, "alive", log, ObjectKindWords::kObject));
    m_loader.SetUserCapture(model.GetUserCapture());
    return result;
}

void CLoadObjectAction::Disconnect()
{
    m_loader.Disconnect();
    m_filePathString = nullptr;
    m_rootIndexParam = nullptr;
}

void CLoadObjectAction::Execute()
{
    std::string path = m_filePath;
    // A connected string replaces the fixed path entirely. When its value is null or empty the
    // path becomes "", with no return to "file_path".
    if (m_filePathString != nullptr)
    {
        const char* value = m_filePathString->GetValue();
        path = value != nullptr ? value : "";
    }
    const int preferred =
        ParamIndex(m_rootIndexParam);
    path = m_roots.Resolve(path, preferred, true);
    // A path stored as a string needs no file, and a file the user picked in
    // an open dialog is read wherever it lies; any other is read only inside
    // the model's folders, and a relative one never above its roots.
    const bool pathOnly = m_loader.StoresPathOnly();
    // Only a path that is still relative after Resolve, in an action that has roots, is tested for
    // climbing out. An absolute path is left to MayRead below.
    const bool escapes =
        !m_roots.IsEmpty() && !System::IsAbsolutePath(path.c_str()) && CRootFolders::ClimbsOut(path);
    // The first two tests are exemptions: a stored path or a user-chosen file passes before the
    // folders are asked. For the rest, climbing out refuses the path even if MayRead would admit
    // it.
    if (!pathOnly && !IsChosenFile(path) && (escapes || !m_folders.MayRead(path.c_str())))
    {
        ReportFailure(path, "The file lies outside the folders this skin may read.");
        return;
    }
    LoadOrReport(path);
}

void CLoadObjectAction::LoadChosenFile(const char* path)
{
    // Goes straight to the loader with no root or folder check, so callers must pass only paths
    // the user picked. Null becomes "" and is reported like any other failed load.
    LoadOrReport(NormalizedPath(path != nullptr ? path : ""));
}

void CLoadObjectAction::LoadOrReport(const std::string& path)
{
    if (!m_loader.Load(path.c_str()))
    {
        ReportFailure(path, m_loader.GetFailureReason());
    }
}

// The two outputs differ. The box shows the bare name and the reason, so "kits/a.wav" appears as
// "a.wav"; the log line has the full path and no reason. With no user interface and no log, the
// failure passes silently.
void CLoadObjectAction::ReportFailure(const std::string& path, const std::string& reason) const
{
    if (m_userInterface)
    {
        // The box names the file; its folder is the user's own choice.
        const std::size_t slash = path.find_last_of('/');
        std::string text = "Could not load data from file " +
                           (slash == std::string::npos ? path : path.substr(slash + 1)) + ".";
        if (!reason.empty())
        {
            text += "\n" + reason;
        }
        GUI::ShowErrorMessageBox(nullptr, text.c_str(), "Load File Error");
    }
    else if (m_actionLog != nullptr)
    {
        const std::string text = "Could not load data from file " + path + ".";
        m_actionLog->Log(Core::IMessageLog::ErrorLevel, text.c_str(), 0);
    }
}
} // namespace Orvik::AppEngine::GUIActions
