/*
 * Runs a skin nested inside another one, read from a file or from inline text, with a model of its
 * own. Requests to load are carried out at once, put off while loading is disabled, or posted to
 * the window's thread if a nested skin is already running. LoadWithState clears the old skin, has
 * LoadSource pre-parse and parse the new one, and falls back to a default file on failure. Parser
 * state, allowed folders, enabling and referenced objects come from the enclosing skin, and nested
 * builds share one element budget.
 */
#include "skin/ui/CGUISubSkinLightWidget.h"

#include "skin/ui/CEmptyGraphics.h"
#include "skin/ui/COwnedMessageBox.h"
#include "skin/ui/CSkinUIFactory.h"

#include "foundation/containers/IConstValueIterator.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/core/TCommand.h"
#include "skin/parser/CBuildBudget.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/CModelState.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/parser/skinmodel/ISkinModelExposure.h"
#include "system/IThreadInvoker.h"

#include <filesystem>
#include <memory>

namespace Orvik::AppEngine
{
namespace
{
// The names a nested skin keeps for itself.
bool IsOwnName(const std::string& name)
{
    // The dot belongs to the prefix: "alive" and "alive.x" match, "alive2" does not.
    for (const char* own : {"window.loaded", "alive"})
    {
        const std::string prefix = std::string(own) + ".";
        if (name == own || name.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}
} // namespace

// A sub-skin created during a build joins that build's live resources; otherwise it starts a set
// of its own. parserState must not be null, since paths are resolved through it unchecked. The
// parent has to outlive the call to Disconnect, which removes the listener added here.
CGUISubSkinLightWidget::CGUISubSkinLightWidget(ISkinUI& parent, GUI::IResourcesManager* resources,
                                               const CSkinUIElementsHandler::CHandlerState& state,
                                               std::unique_ptr<CSkinParserState> parserState)
    : m_liveResources(CBuildScope::Current() != nullptr ? CBuildScope::Current()->GetResources()
                                                        : std::make_shared<CLiveResources>()),
      m_mouseTarget(CLightWidget::GetMouseTarget()), m_parent(parent), m_resources(resources), m_state(state),
      m_parserState(std::move(parserState)),
      m_data(parent.GetModel().GetTimerProvider(), parent.GetModel().GetThreadInvoker(), &m_log)
{
    ConnectGraphics();
    m_background.SetInner(new CEmptyGraphics(false));
    m_data.SetParent(&parent);
    parent.GetModel().GetEnableChangedEvent().AddListener(&m_enableRelay);
}

CGUISubSkinLightWidget::~CGUISubSkinLightWidget()
{
    Disconnect();
    DisconnectGraphics();
}

// Only stores the source; nothing is loaded. The first nonempty file becomes the fallback and
// stays it: after "a.skin" and then "b.skin" the default is still "a.skin". Each kind keeps its
// own source, and a kind other than kText counts as a file.
void CGUISubSkinLightWidget::SetSource(const char* source, int kind)
{
    m_kind = kind == kText ? kText : kFile;
    m_sources[m_kind] = source != nullptr ? source : "";
    if (m_defaultSource.empty() && m_kind == kFile)
        m_defaultSource = m_sources[m_kind];
}

void CGUISubSkinLightWidget::SetBackgroundGraphics(Graphics::I2DGraphics* graphics)
{
    const Core::C2DSize size = GetSize();
    m_background.SetInner(graphics);
    SetSize(size);
}

// Works once, so the destructor may call it again. Clearing m_alive makes LoadWithState refuse,
// and posted loads are revoked before the skin is cleared.
void CGUISubSkinLightWidget::Disconnect()
{
    if (!m_alive)
        return;
    m_alive = false;
    m_posts.Revoke();
    m_parent.GetModel().GetEnableChangedEvent().RemoveAllOf(&m_enableRelay);
    Unload();
    // Nothing loads here any more: the place goes back now, though the widget
    // may be deleted later.
    m_reservation.Give();
}

void CGUISubSkinLightWidget::FollowEnclosingEnable()
{
    m_data.GetModel().SetEnabled(m_parent.GetModel().IsEnabled());
}

void CGUISubSkinLightWidget::Unload()
{
    m_parent.RemoveCapture(m_data);
    m_data.Clear();
    SetBackgroundGraphics(new CEmptyGraphics(false));
    m_loaded = false;
}

// Works on the text of the paths alone, so the file need not exist. With directory "/skins/main",
// root "../common" and source "a.skin" the result is "/skins/common/a.skin"; an absolute source
// replaces the folder altogether.
std::string CGUISubSkinLightWidget::ResolvePath(const std::string& source) const
{
    std::filesystem::path folder = m_parserState->currentDirectory;
    if (!m_rootPath.empty())
        folder = (folder / m_rootPath).lexically_normal();
    return (folder / source).lexically_normal().string();
}

bool CGUISubSkinLightWidget::RunPostOpenLoad()
{
    if (m_loaded)
        return true;
    // Putting the load off counts as success, so the enclosing skin goes on; SetLoadEnabled makes
    // up for it.
    if (!m_loadEnabled)
    {
        m_deferred = true;
        return true;
    }
    // A sub-skin whose load passed a bound of the build is left out; the
    // enclosing skin stays.
    return Load() || m_stoppedAtBound;
}

void CGUISubSkinLightWidget::RequestLoad(const char* source, int kind)
{
    const std::string text = source != nullptr ? source : "";
    const int newKind = kind == kText ? kText : kFile;
    // Files are compared by resolved path, so "a.skin" and "./a.skin" are one source and cause no
    // reload. Text has to match exactly.
    const bool same =
        newKind == m_kind &&
        (newKind == kFile ? ResolvePath(text) == ResolvePath(m_sources[kFile]) : text == m_sources[kText]);
    if (same)
        return;
    const bool kindChanged = newKind != m_kind;
    m_kind = newKind;
    m_sources[m_kind] = text;
    m_loaded = false;
    if (!m_loadEnabled)
        m_deferred = true;
    else if (!m_data.IsLoaded())
        Load();
    else
        LoadLater();
    // A change of kind fires both events, since one source takes over from the other; otherwise
    // only the event of the current kind fires.
    if (kindChanged || m_kind == kFile)
        m_srcChanged.Notify();
    if (kindChanged || m_kind == kText)
        m_textChanged.Notify();
}

void CGUISubSkinLightWidget::LoadLater()
{
    // With no invoker, or one that refuses the command, the load happens at once rather than
    // getting lost.
    System::IThreadInvoker* invoker = m_data.GetWindowThreadInvoker();
    if (invoker == nullptr || !invoker->InvokeAsync(m_posts.Wrap(new Core::TCommand<CGUISubSkinLightWidget>(
                                                                     this, &CGUISubSkinLightWidget::RunLoad),
                                                                 true),
                                                    true))
        Load();
}

void CGUISubSkinLightWidget::SetLoadEnabled(bool enabled)
{
    if (enabled == m_loadEnabled)
        return;
    m_loadEnabled = enabled;
    // Any number of requests made while disabled end in one load, of the source set last.
    // Disabling does not unload a skin.
    if (!enabled || !m_deferred)
        return;
    m_deferred = false;
    if (m_data.IsLoaded())
        LoadLater();
    else
        Load();
}

bool CGUISubSkinLightWidget::LoadWithState(const CModelState* state)
{
    if (!m_alive)
        return false;
    const CBuildScope build(m_liveResources);
    // Once a bound has ended the build, its remaining sub-skins are left out.
    m_stoppedAtBound = build.GetBudget().IsStopped();
    if (m_stoppedAtBound)
    {
        Unload();
        m_loaded = false;
        return false;
    }
    // A reload keeps the values of the objects of the same names.
    CModelState current;
    // Has to happen before Unload clears the model. The store lives outside this block because
    // state points to it until both load attempts are over.
    if (state == nullptr)
    {
        m_data.GetModel().StoreState(current, nullptr, false);
        state = &current;
    }
    Unload();
    const std::string& source = m_sources[m_kind];
    // No source is a valid, empty sub-skin: the call succeeds, but m_loaded stays false.
    if (source.empty())
        return true;
    m_parent.AddCapture(m_data);
    bool fileExists = true;
    bool result = LoadSource(m_kind, source, state, fileExists);
    // A missing file leaves the report to its fallback.
    if (fileExists)
        Report(m_kind == kText ? "innerSKML" : ResolvePath(source).c_str());
    else
        m_log.Clear();
    // A failed file falls back whenever there is a default, failed text only if
    // m_fallbackToDefault is set. The second Unload removes what the first attempt built and its
    // capture, which is then added anew.
    if (!result && (m_kind == kFile || m_fallbackToDefault) && !m_defaultSource.empty())
    {
        Unload();
        m_parent.AddCapture(m_data);
        bool fallbackExists = true;
        result = LoadSource(kFile, m_defaultSource, state, fallbackExists);
        // Only one of the two attempts is reported: if the requested file existed, its report is
        // already out and the fallback's messages are dropped.
        if (!fileExists)
            Report(ResolvePath(m_defaultSource).c_str());
        else
            m_log.Clear();
    }
    if (!result)
        Unload();
    m_loaded = result;
    return result;
}

void CGUISubSkinLightWidget::Report(const char* name)
{
    // Warnings alone are not reported here, even with m_showWarnings set; they only accompany an
    // error.
    if (m_log.GetCount(Core::IMessageLog::ErrorLevel) == 0)
    {
        m_log.Clear();
        return;
    }
    if (m_showMessages)
    {
        COwnedMessageBox noOwner(nullptr);
        m_log.ShowMessageLogReport(m_reportBox != nullptr ? *m_reportBox : noOwner, m_showWarnings,
                                   m_showInfo, name);
    }
    if (!m_logFilePath.empty() && m_data.GetModel().GetAllowedFolders().MayWrite(m_logFilePath.c_str()))
        m_log.WriteMessageLogReport(m_logFilePath.c_str(), m_showWarnings, m_showInfo, name);
    m_log.Clear();
}

System::CAllowedFolders CGUISubSkinLightWidget::SetUpParser(CSkinParser& parser)
{
    parser.ImportState(*m_parserState);
    std::filesystem::path folder = m_parserState->currentDirectory;
    if (!m_rootPath.empty())
        folder = (folder / m_rootPath).lexically_normal();
    // Set after the import, so that m_rootPath takes effect over the imported directory.
    parser.SetCurrentDirectory(folder.c_str());
    // A nested skin reads and writes where the enclosing one may.
    const System::CAllowedFolders folders = m_parent.GetModel().GetAllowedFolders();
    parser.SetAllowedFolders(folders);
    m_data.GetModel().SetAllowedFolders(folders);
    return folders;
}

bool CGUISubSkinLightWidget::PreParseSource(CSkinUIFactory& factory, int kind, const std::string& source,
                                            const System::CAllowedFolders& folders, Core::IMessageLog* log,
                                            std::string& path)
{
    if (kind == kText)
        return factory.PreParseString(source.c_str());
    // Filled in before the permission check, because LoadSource looks at the path after a failure
    // too. For text it stays untouched.
    path = ResolvePath(source);
    if (!folders.MayRead(path.c_str()))
    {
        if (log != nullptr)
            log->Log(Core::IMessageLog::ErrorLevel,
                     ("'" + path + "': the sub-skin may not be read from there.").c_str(), 0);
        return false;
    }
    return factory.PreParseFile(path.c_str());
}

bool CGUISubSkinLightWidget::PreParse(Core::IMessageLog* log)
{
    Unload();
    if (m_sources[m_kind].empty())
        return true;
    const CBuildScope build(m_liveResources);
    CSkinParser parser(log);
    const System::CAllowedFolders folders = SetUpParser(parser);
    CSkinUIFactory factory(log, parser, *this, m_resources);
    factory.GetElementsHandler().SetState(m_state);
    std::string path;
    const bool result = PreParseSource(factory, m_kind, m_sources[m_kind], folders, log, path);
    m_stoppedAtBound = parser.IsStopped();
    factory.ResetState();
    return result;
}

bool CGUISubSkinLightWidget::LoadSource(int kind, const std::string& source, const CModelState* state,
                                        bool& fileExists)
{
    fileExists = true;
    CSkinParser parser(&m_log);
    const System::CAllowedFolders folders = SetUpParser(parser);
    CSkinUIFactory factory(&m_log, parser, *this, m_resources);
    factory.GetElementsHandler().SetReportBox(m_reportBox);
    factory.GetElementsHandler().SetState(m_state);
    std::string path;
    CBuildBudget& budget = parser.GetBuildBudget();
    const long elementsLeft = budget.GetElementsLeft();
    bool result = PreParseSource(factory, kind, source, folders, &m_log, path);
    // Tells a missing file from a faulty one. The disk is consulted only where reading is allowed;
    // a refused path counts as existing, so its error gets reported.
    if (!result && kind == kFile && folders.MayRead(path.c_str()))
        fileExists = std::filesystem::is_regular_file(path);
    if (result)
    {
        // The parse goes through the pre-parse's elements again: the
        // sub-skin's elements count once.
        const long leftByPreParse = budget.GetElementsLeft();
        // With 1000 elements left and 40 used by the pre-parse, 960 remain. The 40 are given back
        // so the parse has room for the same elements, and 960 is set as the limit again
        // afterwards.
        budget.GiveBackElements(elementsLeft - leftByPreParse);
        // Belongs between the two passes: it picks objects by the ids the nested model has
        // recorded as referenced, and the parse then needs them in the dictionary.
        ImportEnclosingObjects();
        factory.GetElementsHandler().SetState(m_state);
        result = kind == kText ? factory.ParseString(source.c_str(), state)
                               : factory.ParseFile(path.c_str(), state);
        budget.LimitElementsLeft(leftByPreParse);
    }
    m_stoppedAtBound = parser.IsStopped();
    factory.ResetState();
    if (result)
        m_data.SetLoaded(true);
    return result;
}

void CGUISubSkinLightWidget::ImportEnclosingObjects()
{
    ISkinModel& enclosing = m_parent.GetModel();
    IAppObjectsDictionary* nested = m_data.GetModel().GetObjectsDictionary();
    const ISkinModelExposure* referenced = m_data.GetModel().GetReferencedIds();
    // In an enclosing model named "main" the object "clock" is offered as "main.clock"; without a
    // name it stays "clock".
    const std::string prefix = *enclosing.GetName() != '\0' ? std::string(enclosing.GetName()) + "." : "";
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        enclosing.GetObjectsDictionary()->GetNames());
    for (names->Reset(); !names->IsDone(); names->Next())
    {
        const std::string name = names->GetValue();
        const std::string nestedName = prefix + name;
        // The own-name test uses the name without prefix, so the enclosing skin's "alive" is not
        // passed on as "main.alive" either.
        if (IsOwnName(name) || !referenced->IsExposed(nestedName.c_str()))
            continue;
        nested->Add(nestedName.c_str(), enclosing.GetObjectsDictionary()->Find(name.c_str()), false);
    }
}
} // namespace Orvik::AppEngine
