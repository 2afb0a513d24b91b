#include "skin/ui/CGUISubSkinLightWidget.h"

#include "skin/ui/CEmptyGraphics.h"
#include "skin/ui/COwnedMessageBox.h"
#include "skin/ui/CSkinUIFactory.h"

#include "foundation/containers/IConstValueIterator.h"
#include "foundation/core/IMessageLog.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/parser/skinmodel/ISkinModelExposure.h"

#include <filesystem>
#include <memory>

namespace Orvik::AppEngine
{
namespace
{
// The names a nested skin keeps for itself.
bool IsOwnName(const std::string& name)
{
    for (const char* own : {"window.loaded", "alive"})
    {
        const std::string prefix = std::string(own) + ".";
        if (name == own || name.compare(0, prefix.size(), prefix) == 0)
            return true;
    }
    return false;
}
} // namespace

CGUISubSkinLightWidget::CGUISubSkinLightWidget(ISkinUI& parent, GUI::IResourcesManager* resources,
                                               const CSkinUIElementsHandler::CHandlerState& state,
                                               std::unique_ptr<CSkinParserState> parserState)
    : m_mouseTarget(CLightWidget::GetMouseTarget()), m_parent(parent), m_resources(resources), m_state(state),
      m_parserState(std::move(parserState)),
      m_data(parent.GetModel().GetTimerProvider(), parent.GetModel().GetThreadInvoker(), &m_log)
{
    ConnectGraphics();
    m_background.SetInner(new CEmptyGraphics(false));
    m_data.SetParent(&parent);
}

CGUISubSkinLightWidget::~CGUISubSkinLightWidget()
{
    Disconnect();
    DisconnectGraphics();
}

void CGUISubSkinLightWidget::SetSource(const char* source, int kind)
{
    m_kind = kind == kText ? kText : kFile;
    m_sources[m_kind] = source != nullptr ? source : "";
}

void CGUISubSkinLightWidget::SetBackgroundGraphics(Graphics::I2DGraphics* graphics)
{
    const Core::C2DSize size = GetSize();
    m_background.SetInner(graphics);
    SetSize(size);
}

void CGUISubSkinLightWidget::Disconnect()
{
    if (!m_alive)
        return;
    m_alive = false;
    Unload();
}

void CGUISubSkinLightWidget::Unload()
{
    m_parent.RemoveCapture(m_data);
    m_data.Clear();
    SetBackgroundGraphics(new CEmptyGraphics(false));
    m_loaded = false;
}

bool CGUISubSkinLightWidget::Load()
{
    if (!m_alive)
        return false;
    Unload();
    const std::string& source = m_sources[m_kind];
    if (source.empty())
        return true;
    m_parent.AddCapture(m_data);
    const bool result = LoadSource(source, nullptr);
    Report(m_kind == kText ? "innerSKML" : source.c_str());
    if (!result)
        Unload();
    m_loaded = result;
    return result;
}

void CGUISubSkinLightWidget::Report(const char* name)
{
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

bool CGUISubSkinLightWidget::LoadSource(const std::string& source, const CModelState* state)
{
    CSkinParser parser(&m_log);
    parser.ImportState(*m_parserState);
    std::filesystem::path folder = m_parserState->currentDirectory;
    if (!m_rootPath.empty())
        folder = (folder / m_rootPath).lexically_normal();
    parser.SetCurrentDirectory(folder.c_str());
    // A nested skin reads and writes where the enclosing one may.
    const System::CAllowedFolders folders = m_parent.GetModel().GetAllowedFolders();
    parser.SetAllowedFolders(folders);
    m_data.GetModel().SetAllowedFolders(folders);

    CSkinUIFactory factory(&m_log, parser, *this, m_resources);
    factory.GetElementsHandler().SetReportBox(m_reportBox);
    factory.GetElementsHandler().SetState(m_state);
    std::string path;
    bool result = false;
    if (m_kind == kText)
    {
        result = factory.PreParseString(source.c_str());
    }
    else
    {
        path = (folder / source).lexically_normal().string();
        if (!folders.MayRead(path.c_str()))
        {
            m_log.Log(Core::IMessageLog::ErrorLevel,
                      ("'" + path + "': the sub-skin may not be read from there.").c_str(), 0);
            return false;
        }
        result = factory.PreParseFile(path.c_str());
    }
    if (result)
    {
        ImportEnclosingObjects();
        factory.GetElementsHandler().SetState(m_state);
        result = m_kind == kText ? factory.ParseString(source.c_str(), state)
                                 : factory.ParseFile(path.c_str(), state);
    }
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
    const std::string prefix = *enclosing.GetName() != '\0' ? std::string(enclosing.GetName()) + "." : "";
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(
        enclosing.GetObjectsDictionary()->GetNames());
    for (names->Reset(); !names->IsDone(); names->Next())
    {
        const std::string name = names->GetValue();
        const std::string nestedName = prefix + name;
        if (IsOwnName(name) || !referenced->IsExposed(nestedName.c_str()))
            continue;
        nested->Add(nestedName.c_str(), enclosing.GetObjectsDictionary()->Find(name.c_str()), false);
    }
}
} // namespace Orvik::AppEngine
