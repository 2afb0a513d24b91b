/*
 * Saves a model object to a file, either when the skin runs the action or to a path the user
 * chose. The constructor only stores attributes; Connect turns the identifiers into model pointers
 * and fetches the allowed folders, and without the target it finds neither way of saving does
 * anything. Execute reads the path string and the root index on each run, so changes made after
 * Connect take effect. Both ways end in SaveObjectToFile, but only Execute checks the allowed
 * folders and passes them on.
 */
#include "skin/app/gui_actions/CSaveObjectAction.h"

#include "skin/app/gui_actions/ActionAttributes.h"
#include "skin/app/gui_actions/ParamIndex.h"
#include "skin/app/gui_actions/ConnectLookup.h"
#include "skin/app/gui_actions/SaveObjectToFile.h"

#include "foundation/coreutilities/Paths.h"
#include "foundation/runtime/IDynamicObject.h"
#include "skin/parser/skinmodel/ObjectKindWords.h"

#include <cmath>

namespace Orvik::AppEngine::GUIActions
{
CSaveObjectAction::CSaveObjectAction(const Containers::IConstNamedAttributes& attributes)
    : m_objectId(AttributeText(attributes, "object_id")),
      m_filePath(NormalizedPathAttribute(attributes, "file_path")),
      m_filePathStringId(AttributeText(attributes, "file_path_string_id")),
      m_rootIndexParamId(AttributeText(attributes, "root_path_index_param_id")),
      m_applicativeType(AttributeText(attributes, "applicative_type")),
      m_saveContext(AttributeText(attributes, "save_context")),
      m_roots(CRootFolders::FromList(attributes.GetValue("root_path")))
{
}

bool CSaveObjectAction::Connect(IAppModelConnect& model)
{
    Core::IMessageLog* log = GetMessageLog();
    m_folders = model.GetAllowedFolders();
    m_target = LookUp<Runtime::IDynamicObject>(model, m_objectId, log, ObjectKindWords::kObject);
    // A missing target does not end the method: the other identifiers are still looked up, so
    // their failures reach the log in the same pass.
    bool result = m_target != nullptr;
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
    return result;
}

void CSaveObjectAction::Disconnect()
{
    // Only the pointers into the model are dropped. m_folders keeps its last value, which goes
    // unused until the next Connect because Execute returns without a target.
    m_target = nullptr;
    m_filePathString = nullptr;
    m_rootIndexParam = nullptr;
}

void CSaveObjectAction::Execute()
{
    if (m_target == nullptr)
    {
        return;
    }
    std::string path = m_filePath;
    // A connected string replaces the fixed path whatever it holds: a null value counts as empty
    // text and does not fall back to m_filePath.
    if (m_filePathString != nullptr)
    {
        const char* value = m_filePathString->GetValue();
        path = value != nullptr ? value : "";
    }
    const int preferred =
        ParamIndex(m_rootIndexParam);
    // The file need not exist yet, hence requireFile is false and the preferred root, or else the
    // first, is taken untested. With the roots "/a;/b" and an index of 1, "x.dat" becomes
    // "/b/x.dat".
    path = m_roots.Resolve(path, preferred, false);
    // Only an absolute path inside the model's write folders is written.
    if (!System::IsAbsolutePath(path.c_str()) || !m_folders.MayWrite(path.c_str()))
    {
        return;
    }
    SaveObjectToFile(*m_target, path.c_str(), m_applicativeType.c_str(), m_saveContext.c_str(), &m_folders);
}

bool CSaveObjectAction::SaveToChosenFile(const char* path)
{
    // The tests run from left to right, so a missing target or a null path gives false before
    // either is used.
    return m_target != nullptr && path != nullptr &&
           SaveObjectToFile(*m_target, NormalizedPath(path).c_str(), m_applicativeType.c_str(),
                            m_saveContext.c_str(), nullptr);
}
} // namespace Orvik::AppEngine::GUIActions
