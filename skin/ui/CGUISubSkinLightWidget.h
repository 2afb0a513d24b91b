#pragma once

#include "skin/ui/CGUISkinData.h"
#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/CSkinWidgetMouseTarget.h"
#include "skin/ui/GraphicsWrapper.h"
#include "skin/ui/ISkinWidget.h"

#include "foundation/core/IDisconnect.h"
#include "foundation/coreutilities/CMemMessageLog.h"
#include "gui/CLightWidget.h"
#include "skin/parser/CLiveResources.h"
#include "skin/parser/CSkinParserState.h"
#include "system/CAllowedFolders.h"
#include "system/CPostedWorkGuard.h"

#include <memory>
#include <string>

namespace Orvik::GUI
{
class IResourcesManager;
}

namespace Orvik::AppEngine
{
class CModelState;
class CSkinParser;
class CSkinUIFactory;

// A skin nested in another one: a light widget of the enclosing skin that
// hosts a skin of its own, given as a file ("src") or as SKML text
// ("innerSKML"), with its own model and load report. Sub-skins nest at most
// kMaxNestingDepth levels deep.
class CGUISubSkinLightWidget : public GUI::CLightWidget,
                               public virtual ISkinWidget,
                               public virtual Core::IDisconnect
{
public:
    enum ESourceKind
    {
        kFile = 0,
        kText = 1
    };
    static constexpr int kMaxNestingDepth = 8;

    // The construction state and the parser state are those of the
    // enclosing skin where the element stands.
    CGUISubSkinLightWidget(ISkinUI& parent, GUI::IResourcesManager* resources,
                           const CSkinUIElementsHandler::CHandlerState& state,
                           std::unique_ptr<CSkinParserState> parserState);
    CGUISubSkinLightWidget(const CGUISubSkinLightWidget&) = delete;
    CGUISubSkinLightWidget& operator=(const CGUISubSkinLightWidget&) = delete;
    ~CGUISubSkinLightWidget() override;

    // The first file source becomes the default one, which a stored value
    // without a record of its own falls back to.
    void SetSource(const char* source, int kind);
    const std::string& GetSource() const { return m_sources[m_kind]; }
    const std::string& GetDefaultSource() const { return m_defaultSource; }
    int GetSourceKind() const { return m_kind; }
    void SetRootPath(const char* path) { m_rootPath = path != nullptr ? path : ""; }
    // A failed text load falls back to the default source too (a failed file
    // load always does).
    void SetFallbackToDefault(bool fallback) { m_fallbackToDefault = fallback; }
    // Loads the current source; an empty source loads nothing and succeeds.
    bool Load() { return LoadWithState(nullptr); }
    // The state (may be null) is applied to the nested model once built.
    bool LoadWithState(const CModelState* state);
    void Unload();
    bool IsContentLoaded() const { return m_loaded; }
    // Pre-parses the current source, reporting to the log, so that the
    // nested model knows the names the nested skin refers to; an empty
    // source succeeds.
    bool PreParse(Core::IMessageLog* log);
    // The last pre-parse or load ended at a bound of the parse.
    bool StoppedAtBound() const { return m_stoppedAtBound; }
    // The sub-skin's place in its top-level skin's bound, held until it is
    // disconnected.
    CLiveReservation& GetReservation() { return m_reservation; }
    // The post-open load: now, or once loads are enabled; false when the
    // load failed other than at a bound of the build.
    bool RunPostOpenLoad();
    // A new source: nothing for the same one (files compared as resolved
    // paths); loads at once while the skin is not running, else on the
    // window thread, and only once loads are enabled.
    void RequestLoad(const char* source, int kind);

    // The published "src", "innerSKML", "load_enabled" and "loaded".
    const char* GetSrc() const { return m_kind == kFile ? m_sources[kFile].c_str() : nullptr; }
    void SetSrc(const char* path) { RequestLoad(path, kFile); }
    const char* GetInnerSKML() const { return m_kind == kText ? m_sources[kText].c_str() : nullptr; }
    void SetInnerSKML(const char* text) { RequestLoad(text, kText); }
    Core::IEventProvider& GetSrcChangedEvent() { return m_srcChanged; }
    Core::IEventProvider& GetInnerSKMLChangedEvent() { return m_textChanged; }
    bool IsLoadEnabled() const { return m_loadEnabled; }
    void SetLoadEnabled(bool enabled);
    CGUISkinData& GetSkinData() { return m_data; }
    CoreUtilities::CMemMessageLog& GetMessageLog() { return m_log; }
    // Where load reports are shown (not owned); null shows none.
    void SetReportBox(Core::IMessageBox* box) { m_reportBox = box; }

    // CLightWidget
    Graphics::I2DGraphics& GetGraphics() override { return m_background; }
    GUI::IMouseTarget* GetMouseTarget() override { return &m_mouseTarget; }

    // ISkinWidget
    GUI::ICreatableWidget* GetCreatableWidget() override { return nullptr; }
    GUI::ILightWidget* GetLightWidget() override { return this; }
    void SetAuthor(const char*) override {}
    void SetComment(const char*) override {}
    void SetName(const char*) override {}
    void SetLanguageVersion(const char*) override {}
    void SetEngineVersion(const char*) override {}
    void SetShowInfo(bool show) override { m_showInfo = show; }
    void SetShowWarnings(bool show) override { m_showWarnings = show; }
    void SetShowMessages(bool show) override { m_showMessages = show; }
    void SetLogFilePath(const char* path) override { m_logFilePath = path != nullptr ? path : ""; }
    ISkinUI& GetSkinUI() override { return m_data; }
    const ISkinUI& GetSkinUI() const override { return m_data; }
    void SetRefreshPriority(int) override {}
    bool IsLoaded() const override { return m_data.IsLoaded(); }
    Core::IEventProvider& GetLoadedChangedEvent() override { return m_data.GetLoadedChangedEvent(); }
    void SetBackgroundGraphics(Graphics::I2DGraphics* graphics) override;
    void SetWindowOpacity(double) override {}
    double GetWindowOpacity() const override { return 1.0; }
    void SetRightClickAction(Core::ICommand* action, bool owned) override
    {
        m_mouseTarget.SetAction(action, owned);
    }
    Core::ICommand* GetRightClickAction() override { return m_mouseTarget.GetAction(); }
    void SetAllowedFolders(const System::CAllowedFolders& folders) override { m_folders = folders; }
    const System::CAllowedFolders& GetAllowedFolders() const override { return m_folders; }

    // IDisconnect: the enclosing skin is cleared; the nested one goes first.
    void Disconnect() override;

private:
    // fileExists becomes false when a file source is not there to read.
    bool LoadSource(int kind, const std::string& source, const CModelState* state, bool& fileExists);
    // The parser as the enclosing skin left it where the element stands.
    System::CAllowedFolders SetUpParser(CSkinParser& parser);
    // The resolved path of a file source (empty for a text), or false with
    // an error when the folders do not admit it.
    bool PreParseSource(CSkinUIFactory& factory, int kind, const std::string& source,
                        const System::CAllowedFolders& folders, Core::IMessageLog* log, std::string& path);
    void FollowEnclosingEnable();
    std::string ResolvePath(const std::string& source) const;
    void LoadLater();
    void RunLoad() { Load(); }
    void ImportEnclosingObjects();
    void Report(const char* name);

    // The top-level skin's resources, which what its loads build counts
    // against; a load of a new source is a build operation of its own.
    std::shared_ptr<CLiveResources> m_liveResources;
    CLiveReservation m_reservation;
    GraphicsWrapper m_background;
    CSkinWidgetMouseTarget m_mouseTarget;
    ISkinUI& m_parent;
    GUI::IResourcesManager* m_resources;
    CSkinUIElementsHandler::CHandlerState m_state;
    std::unique_ptr<CSkinParserState> m_parserState;
    CoreUtilities::CMemMessageLog m_log;
    CGUISkinData m_data;
    System::CAllowedFolders m_folders;
    std::string m_defaultSource;
    std::string m_sources[2];
    int m_kind = kFile;
    std::string m_rootPath;
    bool m_fallbackToDefault = false;
    bool m_showInfo = false;
    bool m_showWarnings = true;
    bool m_showMessages = true;
    std::string m_logFilePath;
    bool m_loaded = false;
    bool m_stoppedAtBound = false;
    bool m_alive = true;
    Core::IMessageBox* m_reportBox = nullptr;
    bool m_loadEnabled = true;
    bool m_deferred = false;
    Core::CEventProvider m_srcChanged;
    Core::CEventProvider m_textChanged;
    // Keeps the nested model enabled while the enclosing one is.
    Core::TCommand<CGUISubSkinLightWidget> m_enableRelay{this,
                                                         &CGUISubSkinLightWidget::FollowEnclosingEnable};
    // Revoked first: a posted reload never reaches a widget that is gone.
    System::CPostedWorkGuard m_posts;
};
} // namespace Orvik::AppEngine
