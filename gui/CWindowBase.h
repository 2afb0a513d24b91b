#pragma once

#include "gui/CWin32WindowThreadInvoker.h"
#include "gui/CWindowRoot.h"
#include "gui/TGUIWin32TimerProvider.h"

namespace Orvik::GUI
{
// A window object bound to its native top-level window: it takes the window
// over (window procedure, window property, invoker, timers), runs every
// message through one road (pre-processing, HandleMessage, events), keeps the
// window and its content widget the same size, follows DPI changes and runs
// the modal loop.
class CWindowBase : public CWindowRoot
{
public:
    CWindowBase();
    // Gives the window back, then destroys it: its last messages no longer
    // reach the object.
    ~CWindowBase() override;

    virtual void HandleMessage(INativeEvent& event);
    virtual void ProcessMessage(INativeEvent& event);

    // Takes the window over; its widget becomes the content widget when there
    // is none yet.
    void AttachWindow(wl::HWND window);
    // Gives the window back; pending invoker commands are discarded.
    void DetachWindow();

    // Enabling and showing may be asked from any thread: the state and its
    // event change on the calling thread, the window follows on its own.
    void SetEnabled(bool enabled) override;
    void SetVisible(bool visible) override;

    // IWindow
    IWidget* GetContentWidget() override { return m_contentWidget.Get(); }
    void SetContentWidget(IWidget* widget, bool owned) override;
    void SetOwner(wl::HWND owner) override;
    void RunModal(bool disableOwner) override;
    void EndModal() override { m_modalLoop = false; }
    void SetModal(bool modal) override;

    System::ITimerProvider& GetTimerProvider() override { return m_timers; }
    System::IThreadInvoker& GetThreadInvoker() override { return m_invoker; }
    void CallDefaultWindowProc(INativeEvent& event) override;

    // Told by the content widget when it goes before the window: the window
    // forgets it without deleting it.
    void ForgetContent(IWidget& widget);

private:
    // False keeps the message from HandleMessage; the provider given back is
    // notified after the handler.
    bool PreProcessMessage(INativeEvent& event, Core::INotify*& notify);
    void DisconnectContent();
    // The content widget no longer tells this window when it goes.
    void UnlinkContent();
    void ApplyEnabled(bool enabled);
    void ApplyVisible(bool visible);
    void OnDpiChanged(INativeEvent& event);
    void OnGetDpiScaledSize(INativeEvent& event);

    wl::WNDPROC m_previousProcedure = nullptr;
    TGUIWin32TimerProvider<IWindow> m_timers;
    CWin32WindowThreadInvoker m_invoker;
    bool m_listeningToContent = false;
    bool m_modalLoop = false;
    bool m_modal = false;
    int m_dpiDepth = 0;
};

// The procedure of the framework's top-level window classes: applies the
// stored position, title and opacity and takes the window over at WM_CREATE
// for the window object given as creation parameter.
wl::LRESULT WindowClassProcedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam);
// The procedure of every top-level window a window object took over.
wl::LRESULT WindowProcedure(wl::HWND hwnd, wl::UINT message, wl::WPARAM wParam, wl::LPARAM lParam);
} // namespace Orvik::GUI
