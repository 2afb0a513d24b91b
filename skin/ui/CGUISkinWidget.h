#pragma once

#include "skin/ui/CGUISkinData.h"
#include "skin/ui/CInternalSkinLightWidget.h"
#include "skin/ui/CSkinUIFactory.h"
#include "skin/ui/ISkinWidget.h"

#include "foundation/coreutilities/CMemMessageLog.h"
#include "foundation/serialization/ISerializable.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/CResourcesManagerProxy.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/CModelState.h"
#include "system/CAllowedFolders.h"
#include "system/CPostedWorkGuard.h"
#include "system/CThreadInvokerSerializer.h"
#include "system/CThreadedTimer.h"
#include "system/CTimerSerializer.h"

#include <atomic>
#include <memory>
#include <string>

namespace Orvik::Serialization
{
class IHistoryManager;
}

namespace Orvik::AppEngine
{
// Holds the root light widget so that it exists before the adapter that
// shows it.
class CSkinRootHolder
{
protected:
    std::unique_ptr<CInternalSkinLightWidget> m_root = std::make_unique<CInternalSkinLightWidget>();
};

// The native child widget that hosts one loaded skin: it owns the skin's
// model and widgets, its parser and factory, its timers and the persistent
// state of its model, which survives unloads and reloads.
class CGUISkinWidget : private CSkinRootHolder,
                       public GUI::CLightWidgetAdapter,
                       public virtual ISkinWidget,
                       public virtual Serialization::ISerializable
{
public:
    CGUISkinWidget();
    CGUISkinWidget(const CGUISkinWidget&) = delete;
    CGUISkinWidget& operator=(const CGUISkinWidget&) = delete;
    ~CGUISkinWidget() override;

    // Pre-parses the file; the model to add the host's objects to, or null.
    ISkinModel* PreParseSkinFile(const char* path);
    bool LoadSkin(const char* source, double scale, bool isFile);
    bool LoadSkinFile(const char* path, double scale) { return LoadSkin(path, scale, true); }
    bool IsSkinLoaded(const char* path, double scale) const;
    void UnloadSkin();
    void SetDPIScaleFactor(double scale) { m_skinData.SetDPIScaleFactor(scale); }
    bool AttachToParent(wl::HWND parent);
    void SetDefaultRightClickAction(Core::ICommand* action, bool owned);
    // The change counter: changes of the skin's tracked state, and whatever
    // its increment command is run for, since the last undo state the widget
    // saved.
    int GetEditCount() const { return m_editCount.load(); }
    // Adds one to the change counter; any thread.
    Core::ICommand& GetChangeCounterIncrement() { return m_editCounter; }
    // Takes back changes counted that are no edit of the user's, such as
    // those of restoring an undo state.
    void ForgetEdits(int count) { m_editCount.fetch_sub(count); }
    // Fires the model-changed event on the window's thread while the window
    // exists; any thread.
    Core::ICommand& GetModelChangeNotifier() { return m_modelChangedRelay; }
    // When a gesture on the skin ends with counted changes, the widget saves
    // an undo state in this history (not owned; null: none), unless it is
    // restoring one.
    void SetUndoHistory(Serialization::IHistoryManager* history) { m_undoHistory = history; }
    // Fired just before that undo state is saved, with the counter still set.
    Core::IEventProvider& GetUndoSnapshotEvent() { return m_undoSnapshot; }
    void ApplyModelState(const CModelState& state);
    Core::IEventProvider& GetModelChangedEvent() { return m_modelChanged; }
    Core::IEventProvider& GetWindowOpacityChangedEvent() { return m_opacityChanged; }
    const char* GetAuthor() const { return m_author.c_str(); }
    const char* GetComment() const { return m_comment.c_str(); }
    const char* GetSkinName() const { return m_name.c_str(); }
    const char* GetLanguageVersion() const { return m_languageVersion.c_str(); }
    const char* GetEngineVersion() const { return m_engineVersion.c_str(); }
    CGUISkinData& GetSkinData() { return m_skinData; }
    CSkinUIFactory& GetFactory() { return m_factory; }
    const CModelState& GetModelState() const { return m_modelState; }
    // The context that the skin widget's own stores of the model's state
    // give the persistence policy, kept by the stored state too; it replaces
    // the previous one.
    void SetModelStateContext(const Containers::IConstNamedAttributes& context);
    const std::string& GetLogFilePath() const { return m_logFilePath; }
    // Where load reports are shown (not owned); null: a box modal on the
    // owner window.
    void SetReportBox(Core::IMessageBox* box)
    {
        m_reportBox = box;
        m_factory.GetElementsHandler().SetReportBox(box);
    }

    // ISkinWidget
    GUI::ICreatableWidget* GetCreatableWidget() override { return this; }
    GUI::ILightWidget* GetLightWidget() override { return m_root.get(); }
    void SetAuthor(const char* text) override { m_author = text != nullptr ? text : ""; }
    void SetComment(const char* text) override { m_comment = text != nullptr ? text : ""; }
    void SetName(const char* text) override { m_name = text != nullptr ? text : ""; }
    void SetLanguageVersion(const char* text) override { m_languageVersion = text != nullptr ? text : ""; }
    void SetEngineVersion(const char* text) override { m_engineVersion = text != nullptr ? text : ""; }
    void SetShowInfo(bool show) override { m_showInfo = show; }
    void SetShowWarnings(bool show) override { m_showWarnings = show; }
    void SetShowMessages(bool show) override { m_showMessages = show; }
    void SetLogFilePath(const char* path) override { m_logFilePath = path != nullptr ? path : ""; }
    ISkinUI& GetSkinUI() override { return m_skinData; }
    const ISkinUI& GetSkinUI() const override { return m_skinData; }
    void SetRefreshPriority(int priority) override;
    bool IsLoaded() const override { return m_skinData.IsLoaded(); }
    Core::IEventProvider& GetLoadedChangedEvent() override { return m_skinData.GetLoadedChangedEvent(); }
    void SetBackgroundGraphics(Graphics::I2DGraphics* graphics) override;
    void SetWindowOpacity(double opacity) override;
    double GetWindowOpacity() const override;
    void SetRightClickAction(Core::ICommand* action, bool owned) override;
    Core::ICommand* GetRightClickAction() override { return m_root->GetSkinMouseTarget().GetAction(); }
    void SetAllowedFolders(const System::CAllowedFolders& folders) override;
    const System::CAllowedFolders& GetAllowedFolders() const override { return m_folders; }

    // ISerializable: "version" 2 and the model's "state".
    bool Serialize(Serialization::IWriteDataStream& stream) const override;
    bool DeSerialize(const Serialization::IReadDataStream& stream) override;

    // IWidgetEventsTarget
    bool OnCreate(const GUI::IEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;
    void OnTopLevelChanged(const GUI::IEvent& event) override;

private:
    void StartSkin();
    void SuspendSkin();
    void ReleaseSkin();
    void Report(const char* fileName);
    void OnModelStateChanged();
    void RaiseModelChanged() { m_modelChanged.Notify(); }
    void OnModelValueChanged() { m_editCount.fetch_add(1); }
    void OnCaptureEnd();
    void ApplyFolders(const char* skinFile);
    void ConnectModelListeners();
    void DisconnectModelListeners();

    GUI::CResourcesManagerProxy m_resources;
    CoreUtilities::CMemMessageLog m_log;
    Core::TCommand<CGUISkinWidget> m_modelChangedRelay{this, &CGUISkinWidget::OnModelStateChanged};
    Core::TCommand<CGUISkinWidget> m_editCounter{this, &CGUISkinWidget::OnModelValueChanged};
    Core::TCommand<CGUISkinWidget> m_captureEnd{this, &CGUISkinWidget::OnCaptureEnd};
    std::atomic<int> m_editCount{0};
    Serialization::IHistoryManager* m_undoHistory = nullptr;
    Core::CEventProvider m_undoSnapshot;
    std::string m_author;
    std::string m_name;
    std::string m_comment;
    std::string m_languageVersion;
    std::string m_engineVersion;
    bool m_showWarnings = true;
    bool m_showInfo = false;
    bool m_showMessages = true;
    std::string m_logFilePath;
    Core::CEventProvider m_modelChanged;
    Core::CEventProvider m_opacityChanged;
    System::CThreadedTimer m_refreshTimer;
    System::CTimerSerializer m_timerSerializer;
    System::CThreadInvokerSerializer m_modelThread;
    CGUISkinData m_skinData;
    CSkinParser m_parser;
    System::CAllowedFolders m_folders;
    bool m_foldersGiven = false;
    CSkinUIFactory m_factory;
    std::string m_preParsedPath;
    std::string m_loadedSource;
    double m_loadedScale = 0.0;
    double m_windowOpacity = 1.0;
    bool m_ownerLayered = false;
    Core::IMessageBox* m_reportBox = nullptr;
    CModelState m_modelState;
    Containers::CNamedAttributes m_stateContext;
    // Revoked first: a relay posted from another thread never reaches a
    // widget being destroyed.
    System::CPostedWorkGuard m_relayGuard;
};
} // namespace Orvik::AppEngine
