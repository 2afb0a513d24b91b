/*
 * Turns a skin action into a preset load. The constructor reads the attributes, Connect finds the
 * optional string object and the thread invoker, and Execute posts Load, which resolves the path
 * and hands it to the controller.
 */
#include "plugin/gui/presets/CLoadPresetAction.h"

#include "plugin/gui/controller/CAudioPluginSkinGUI.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/core/TCommand.h"
#include "foundation/coreutilities/Paths.h"
#include "skin/app/gui_actions/ActionAttributes.h"
#include "skin/app/gui_actions/ConnectLookup.h"
#include "skin/model/IAppModelConnect.h"
#include "skin/parser/skinmodel/ObjectKindWords.h"
#include "system/CStringList.h"
#include "system/IThreadInvoker.h"

namespace Orvik::Audio::Plugin
{
namespace
{
constexpr const char* kDefaultContext = "Preset";

std::string Normalized(const std::string& path)
{
    Core::CCharString text(path.c_str());
    System::NormalizePath(text);
    return text.GetCString();
}
} // namespace

CLoadPresetAction::CLoadPresetAction(CAudioPluginSkinGUI& controller,
                                     const Containers::IConstNamedAttributes& attributes)
    : m_controller(controller)
{
    m_filePathStringId = AppEngine::GUIActions::AttributeText(attributes, "file_path_string_id");
    const char* context = attributes.GetValue("load_context");
    m_loadContext = context != nullptr ? context : kDefaultContext;
    System::CStringList roots;
    // "A;B" gives two roots, in that order.
    roots.AddSplit(Normalized(AppEngine::GUIActions::AttributeText(attributes, "root_path")).c_str(), ';');
    for (int i = 0; i < roots.GetCount(); ++i)
        m_rootPaths.emplace_back(roots.GetAt(i));
    m_filePath = Normalized(AppEngine::GUIActions::AttributeText(attributes, "file_path"));
}

bool CLoadPresetAction::Connect(AppEngine::IAppModelConnect& model)
{
    // Cleared first, so a failed reconnect does not keep the earlier model's string.
    m_filePathString = nullptr;
    bool connected = true;
    if (!m_filePathStringId.empty())
    {
        m_filePathString = AppEngine::GUIActions::LookUp<DataModel::IConstCaptureString>(
            model, m_filePathStringId, GetMessageLog(), AppEngine::ObjectKindWords::kObject);
        // Only an id that is given but not found fails the connect; without an id the fixed file
        // path is used.
        connected = m_filePathString != nullptr;
    }
    m_invoker = model.GetThreadInvoker();
    return connected;
}

void CLoadPresetAction::Disconnect()
{
    m_filePathString = nullptr;
    m_invoker = nullptr;
}

void CLoadPresetAction::Execute()
{
    // Before Connect and after Disconnect there is no invoker, and the action does nothing.
    if (m_invoker != nullptr)
        m_invoker->InvokeAsync(
            m_posted.Wrap(new Core::TCommand<CLoadPresetAction>(this, &CLoadPresetAction::Load), true), true);
}

std::string CLoadPresetAction::ResolvePath() const
{
    std::string given = m_filePath;
    if (m_filePathString != nullptr)
    {
        // A connected string replaces the fixed path entirely: null or empty text does not fall
        // back to it.
        const char* text = m_filePathString->GetValue();
        given = text != nullptr ? text : "";
    }
    // The string's text has not been normalized yet, unlike m_filePath.
    Core::CCharString path(given.c_str());
    System::NormalizePath(path);
    if (!m_rootPaths.empty())
    {
        System::CStringList roots;
        for (const std::string& root : m_rootPaths)
            roots.Add(root.c_str());
        roots.ResolvePathAgainstRoots(path, true, -1);
    }
    // The checks see the final text, after the roots are applied, and the same text is returned
    // for loading.
    const std::string resolved = path.GetCString();
    // A path that stayed relative names nothing the skin can vouch for.
    if (!System::IsAbsolutePath(resolved.c_str()) || !m_controller.MayLoadPresetFile(resolved))
        return {};
    return resolved;
}

void CLoadPresetAction::Load()
{
    // Resolved when the posted work runs, so text changed since Execute counts.
    const std::string path = ResolvePath();
    if (!path.empty())
        m_controller.LoadPresetFile(path.c_str(), m_loadContext.c_str());
}

CLoadPresetAction*
CLoadPresetActionFactory::CreateLoadPresetAction(const Containers::IConstNamedAttributes& attributes)
{
    auto* action = new CLoadPresetAction(m_controller, attributes);
    // Set before the action is returned, because Connect passes this log to the lookup.
    action->SetMessageLog(GetMessageLog());
    return action;
}
} // namespace Orvik::Audio::Plugin
