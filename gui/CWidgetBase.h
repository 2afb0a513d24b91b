#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/TCommand.h"
#include "gui/CNativeWidgetEventsHandler.h"
#include "gui/CRecursiveWidgetDrawer.h"
#include "gui/CWidgetDrawer.h"
#include "gui/CWidgetRoot.h"
#include "gui/CWin32WindowThreadInvoker.h"
#include "gui/TGUIWin32TimerProvider.h"
#include "gui/dragdrop/CWin32DragDropHelper.h"

#include <memory>

namespace Orvik::Graphics
{
class IDrawSurface;
}

namespace Orvik::GUI
{
class CWindowBase;
class IWidgetEventsTarget;

// A widget bound to one native window: it takes the window over (its window
// procedure and a window property), so that framework windows and foreign
// ones alike run every message through one road: PreProcessMessage, the
// widget's HandleMessage, then the widget's events.
class CWidgetBase : public CWidgetRoot
{
public:
    // Reflected notifications of child controls arrive as this plus the
    // original message number.
    static constexpr wl::UINT kReflectBase = 0xBC00;

    CWidgetBase();
    // Gives a window still held back before destroying it, so that its
    // destruction messages no longer reach the object.
    ~CWidgetBase() override;

    // Takes the window over; Detach gives it back with its pending invoker
    // commands discarded.
    void Attach(wl::HWND window);
    void Detach();

    virtual CWidgetDrawer& GetDrawer() { return m_drawer; }
    virtual const CWidgetDrawer& GetConstDrawer() const { return m_drawer; }
    // WM_PRINT of the window into the context.
    virtual void PrintTo(wl::HDC dc);
    virtual void DrawTo(Graphics::IDrawSurface& surface);
    // True when the widget's painting takes its opacity itself.
    virtual bool ApplyOpacity() { return false; }
    virtual void ProcessMessage(INativeEvent& event);
    virtual void HandleMessage(INativeEvent& event) { CallDefaultWindowProc(event); }
    virtual IWidgetEventsTarget& GetEventsTarget() { return m_eventsHandler; }
    // False keeps the message from HandleMessage; the provider given back is
    // notified after the handler.
    virtual bool PreProcessMessage(INativeEvent& event, Core::INotify*& notify);

    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;
    void SetOpacity(float opacity) override;
    bool HasMouseCapture() const override;
    void InvalidateRect(const Core::C2DRectangle& rect) override;
    bool IsTabStop() const override;
    void SetTabStop(bool tabStop) override;
    void SetAutoUpdate(bool autoUpdate) override { m_autoUpdate = autoUpdate; }
    // Painting modes belong to widgets that paint themselves (CWidget); the
    // base leaves the window's own painting alone.
    void SetPaintOnErase(bool) override {}
    void SetBufferMode(int) override {}
    void SetRedrawPriority(bool high) override { m_redrawPriorityHigh = high; }
    bool IsRedrawPriorityHigh() const override { return m_redrawPriorityHigh; }
    System::ITimerProvider& GetTimerProvider() override { return m_timers; }
    System::IThreadInvoker& GetThreadInvoker() override { return m_invoker; }
    Graphics::I2DDrawer& GetRecursiveDrawer() override { return m_recursiveDrawer; }
    void AddDragSource(IDragDropSource* source) override;
    void RemoveDragSource(IDragDropSource* source) override;
    void AddDropTarget(IDragDropTarget* target) override;
    void RemoveDropTarget(IDragDropTarget* target) override;
    void InvalidateNativeRect(const Core::C2DRectangle& rect, bool erase) override;
    void CallDefaultWindowProc(INativeEvent& event) override;
    IWidget* GetParent() override;
    IChildWidgetIterator* CreateChildIterator(int flags) override;

    // The window whose content this widget is (null: none); the widget tells
    // it when it goes, so that the window forgets it.
    CWindowBase* GetContentOf() const { return m_contentOf; }
    void SetContentOf(CWindowBase* window) { m_contentOf = window; }

protected:
    // A handler may delete its own widget (a click that rebuilds the view):
    // the code that called it opens a scope on this guard and asks it before
    // touching the object again.
    Core::CDestroyGuard& DestroyGuard() { return m_destroyGuard; }
    CWin32DragDropHelper& GetDragDropHelper() { return m_dragDrop; }
    CWin32WindowThreadInvoker& GetOwnInvoker() { return m_invoker; }
    // Bounds the re-entry of DPI changes to two levels.
    int& GetDpiDepth() { return m_dpiDepth; }

private:
    void PostProcessMessage(INativeEvent& event, Core::INotify* notify);
    void AfterEveryMessage(INativeEvent& event);
    void GiveWindowBack();
    void TrackMouse();
    void Update();
    void UpdateTrackedDpi();
    void InvalidateTransparentSiblings(const Core::C2DRectangle& rect);

    Core::CDestroyGuard m_destroyGuard;
    CWindowBase* m_contentOf = nullptr;
    CWin32DragDropHelper m_dragDrop;
    wl::WNDPROC m_previousProcedure = nullptr;
    TGUIWin32TimerProvider<IWidget> m_timers;
    CWin32WindowThreadInvoker m_invoker;
    CWidgetDrawer m_drawer;
    CRecursiveWidgetDrawer m_recursiveDrawer;
    int m_hoverTime = -1;
    bool m_updatePending = false;
    bool m_autoUpdate = false;
    bool m_redrawPriorityHigh = false;
    Core::TCommand<CWidgetBase> m_updateCommand;
    wl::HWND m_topLevel = nullptr;
    wl::HWND m_parentWindow = nullptr;
    CNativeWidgetEventsHandler m_eventsHandler;
    int m_trackedDpi = 0;
    int m_dpiDepth = 0;
};

// The procedure of every window a widget took over.
wl::LRESULT WidgetWindowProcedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam);
} // namespace Orvik::GUI
