#pragma once

#include "skin/ui/CWidgetOpenList.h"
#include "skin/ui/ISkinUI.h"

#include "foundation/core/CEventProvider.h"
#include "foundation/core/IDisconnect.h"
#include "foundation/core/TCommand.h"
#include "skin/parser/skinmodel/CSkinModel.h"

#include <memory>
#include <unordered_set>
#include <vector>

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::AppEngine
{
// The model and the user interface of one loaded skin: it owns what the
// element handlers create and releases it in a fixed order, so that nothing
// outlives what it watches: native windows first, then the connections and
// the model's own objects, then the widgets.
class CGUISkinData : public virtual ISkinUI, public virtual Core::ICapture, public virtual Core::IDisconnect
{
public:
    CGUISkinData(System::ITimerProvider* timers, System::IThreadInvoker* modelThread, Core::IMessageLog* log);
    CGUISkinData(const CGUISkinData&) = delete;
    CGUISkinData& operator=(const CGUISkinData&) = delete;
    ~CGUISkinData() override;

    // ISkinUI
    void AddWindow(GUI::ISystemObject* window) override;
    void AddNativeWidget(GUI::IWidget* widget) override;
    void AddLightWidget(GUI::ILightWidget* widget) override;
    void AddOwnedObject(Core::IDestroy* object) override;
    void AddDisconnectCommand(Core::ICommand* command) override;
    void AddCapture(Core::ICapture& capture) override;
    void RemoveCapture(Core::ICapture& capture) override;
    ISkinWidgetOpenList& GetWidgetOpenList() override { return m_openList; }
    void SetParentOpenList(ISkinWidgetOpenList* list) override;
    void AddPreClearCommand(Core::ICommand* command) override;
    void RemovePreClearCommand(Core::ICommand* command) override;
    int GetRefreshPriority() const override { return m_refreshPriority; }
    void SetRefreshPriority(int priority) override { m_refreshPriority = priority; }
    double GetScaleFactor() const override { return m_scaleFactor; }
    double GetDPIScaleFactor() const override { return m_dpiScaleFactor; }
    ISkinModel& GetModel() override { return m_model; }
    System::IThreadInvoker* GetWindowThreadInvoker() const override { return m_windowInvoker; }
    bool IsLoaded() const override { return m_loaded && (m_parent == nullptr || m_parent->IsLoaded()); }
    Core::IEventProvider& GetLoadedChangedEvent() override { return m_loadedChanged; }
    int GetNestingDepth() const override { return m_parent != nullptr ? m_parent->GetNestingDepth() + 1 : 0; }

    // ICapture: the skin's gesture bracket, open while any registered
    // capture is in a gesture.
    Core::IEventProvider& GetBeginCaptureEvent() override { return m_captureBegin; }
    Core::IEventProvider& GetEndCaptureEvent() override { return m_captureEnd; }
    bool IsCaptured() const override { return m_captureCount > 0; }
    void BeginCapture() override;
    void EndCapture() override;

    // Undoes the connections: captures, open list, model, loaded flag,
    // widgets from their parents, then the disconnect commands.
    void Disconnect() override;
    // Destroys the native windows of the skin's windows and native widgets
    // and runs the nested skins' pre-clear commands.
    void PreClear();
    // Releases everything of the loaded skin.
    void Clear();

    CSkinModel& GetSkinModel() { return m_model; }
    void SetScaleFactor(double scale) { m_scaleFactor = scale; }
    void SetDPIScaleFactor(double scale) { m_dpiScaleFactor = scale; }
    void SetWindowThreadInvoker(System::IThreadInvoker* invoker) { m_windowInvoker = invoker; }
    // A nested skin runs inside the enclosing one: it takes its window's
    // invoker and scale factors and is loaded only while it is.
    void SetParent(ISkinUI* parent);
    void SetLoaded(bool loaded);
    std::size_t GetLightWidgetCount() const { return m_lightWidgets.size(); }
    std::size_t GetNativeWidgetCount() const { return m_nativeWidgets.size(); }
    std::size_t GetWindowCount() const { return m_windows.size(); }

private:
    CSkinModel m_model;
    int m_refreshPriority = 0;
    double m_scaleFactor = 1.0;
    double m_dpiScaleFactor = 1.0;
    std::vector<std::unique_ptr<GUI::ISystemObject>> m_windows;
    std::vector<std::unique_ptr<GUI::IWidget>> m_nativeWidgets;
    std::vector<std::unique_ptr<GUI::ILightWidget>> m_lightWidgets;
    std::vector<std::unique_ptr<Core::IDestroy>> m_ownedObjects;
    // Indexed: each item of a collection adds its own and removes it as it goes.
    std::unordered_set<Core::ICapture*> m_captures;
    std::vector<Core::ICommand*> m_preClearCommands;
    std::vector<std::unique_ptr<Core::ICommand>> m_disconnectCommands;
    System::IThreadInvoker* m_windowInvoker = nullptr;
    ISkinUI* m_parent = nullptr;
    CWidgetOpenList m_openList;
    ISkinWidgetOpenList* m_parentOpenList = nullptr;
    int m_captureCount = 0;
    Core::CEventProvider m_captureBegin;
    Core::CEventProvider m_captureEnd;
    bool m_loaded = false;
    Core::CEventProvider m_loadedChanged;
    Core::TCommand<CGUISkinData> m_countUp{this, &CGUISkinData::BeginCapture};
    Core::TCommand<CGUISkinData> m_countDown{this, &CGUISkinData::EndCapture};
};
} // namespace Orvik::AppEngine
