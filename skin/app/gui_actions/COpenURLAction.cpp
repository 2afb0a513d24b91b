/*
 * Hands a web address, file or folder to the desktop shell. The target comes from the model string
 * if one is connected, else from the fixed attribute, and is resolved only when the action has
 * root folders. MayOpenWithShell then decides on the final text, and a refused target is dropped
 * without a message.
 */
#include "skin/app/gui_actions/COpenURLAction.h"

#include "skin/app/gui_actions/ActionAttributes.h"
#include "skin/app/gui_actions/ParamIndex.h"
#include "skin/app/gui_actions/ConnectLookup.h"

#include "skin/model/MayOpenWithShell.h"
#include "skin/parser/skinmodel/ObjectKindWords.h"
#include "system/ShellOpen.h"

#include <cmath>

namespace Orvik::AppEngine::GUIActions
{
COpenURLAction::COpenURLAction(const Containers::IConstNamedAttributes& attributes)
    : m_target(AttributeText(attributes, "url")), m_application(AttributeText(attributes, "application")),
      m_targetStringId(AttributeText(attributes, "url_string_id")),
      m_rootIndexParamId(AttributeText(attributes, "root_path_index_param_id")),
      m_roots(CRootFolders::FromList(attributes.GetValue("root_path")))
{
}

bool COpenURLAction::Connect(IAppModelConnect& model)
{
    m_folders = model.GetAllowedFolders();
    if (!m_targetStringId.empty())
    {
        m_targetString = LookUp<DataModel::IConstCaptureString>(model, m_targetStringId, GetMessageLog(),
                                                                ObjectKindWords::kString);
    }
    if (!m_rootIndexParamId.empty())
    {
        m_rootIndexParam = LookUp<DataModel::IConstCaptureParam>(model, m_rootIndexParamId, GetMessageLog(),
                                                                 ObjectKindWords::kParameter);
    }
    // Failed lookups do not fail Connect. Without the string, Execute uses the "url" attribute.
    return true;
}

void COpenURLAction::Disconnect()
{
    m_targetString = nullptr;
    m_rootIndexParam = nullptr;
}

void COpenURLAction::Execute()
{
    std::string target = m_target;
    if (m_targetString != nullptr)
    {
        const char* value = m_targetString->GetValue();
        // A connected string wins even when it is null or empty, and the action then does nothing.
        target = value != nullptr ? value : "";
    }
    // Tested before Resolve, so that an empty target is never combined with a root folder.
    if (target.empty())
    {
        return;
    }
    if (!m_roots.IsEmpty())
    {
        const int preferred =
            ParamIndex(m_rootIndexParam);
        target = m_roots.Resolve(target, preferred, true);
    }
    // Must stay after Resolve: the text checked has to be the very text passed to ShellOpen.
    if (!MayOpenWithShell(target.c_str(), m_folders))
    {
        return;
    }
    // The attribute is only compared, never passed on. ShellOpen gets either the literal
    // "explorer.exe" or null, so a skin cannot name another program to start.
    const bool selectInFolder = NormalizedPath(m_application) == "explorer.exe";
    System::ShellOpen(target.c_str(), selectInFolder ? "explorer.exe" : nullptr);
}
} // namespace Orvik::AppEngine::GUIActions
