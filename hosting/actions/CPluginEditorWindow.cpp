/*
 * Attaches a plug-in editor to a top-level window, opens it once that window really exists and
 * keeps the two sizes in step. OpenEditor marks the editor as loading and creates the window; the
 * creation event or a later timer tick then opens the editor, fits the client area and sets the
 * title. m_loading and m_editorOpen carry that state between the window, its event target and the
 * timer. Size changes by the editor, moves and DPI changes all go through the same clipping
 * against the monitor.
 */
#include "hosting/actions/CPluginEditorWindow.h"

#include "hosting/CDpiUnawareScope.h"
#include "hosting/EditorSize.h"

#include "foundation/core/IMessageLog.h"

#include "gui/CDpiAwarenessScope.h"
#include "gui/IKeyEvent.h"
#include "gui/INativeEvent.h"
#include "gui/IWidget.h"
#include "gui/WindowCreation.h"
#include "gui/WindowGeometry.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Monitors.h"
#include "windowing/core/NativeBacked.h"
#include "windowing/core/Styles.h"

#include <algorithm>
#include <string>

namespace Orvik::Audio::PluginHost
{
namespace
{
// A closable window with a title bar and a minimize box, not resizable.
constexpr unsigned kEditorWindowFlags = GUI::GenericWindowFlags::kCloseBox |
                                        GUI::GenericWindowFlags::kMinimizeBox |
                                        GUI::GenericWindowFlags::kTitleBar;
// The same tick retries the opening while a window is loading, so an editor opens about one period
// after its window appears.
constexpr int kIdlePeriodMs = 50;
// A key that comes back through the owner is passed on this often at most.
constexpr int kMaxKeyForwarding = 2;
constexpr const char* kLoadingTitle = "Loading...";
constexpr const char* kUnnamedPlugin = "Plug-In";
// The size of a first window before its editor told its own: the layer makes
// no native window for an empty one.
const Core::C2DSize kFirstWindowSize{400, 300};

bool IsEmpty(const Core::C2DSize& size)
{
    return size.width <= 0 || size.height <= 0;
}
} // namespace

CPluginEditorWindow::CWindowEvents::CWindowEvents(CPluginEditorWindow& window,
                                                  GUI::IWidgetEventsTarget& defaults)
    : GUI::CWidgetEventsTarget(defaults), m_window(window), m_idleCommand(this, &CWindowEvents::OnIdle)
{
}

// The opening is tried at once; the timer covers a native window that comes later. The stored
// result lets StopIdleTimer stop only a timer that did start.
bool CPluginEditorWindow::CWindowEvents::OnCreate(const GUI::IEvent&)
{
    OpenWhenShown();
    m_idleTimerRunning = m_window.GetTimerProvider().StartTimer(kIdlePeriodMs, &m_idleCommand);
    return true;
}

// Ends a pending load, so that no tick opens an editor in a dying window. The open flag is cleared
// before Close, so a nested call already finds the editor closed. The editor stays attached until
// DetachEditor.
void CPluginEditorWindow::CWindowEvents::OnDestroy(const GUI::IEvent& event)
{
    m_window.m_loading = false;
    if (m_window.m_editor != nullptr && m_window.m_editorOpen)
    {
        m_window.m_editorOpen = false;
        m_window.m_editor->Close();
    }
    StopIdleTimer();
    GUI::CWidgetEventsTarget::OnDestroy(event);
}

void CPluginEditorWindow::CWindowEvents::StopIdleTimer()
{
    if (m_idleTimerRunning)
    {
        m_idleTimerRunning = false;
        m_window.GetTimerProvider().StopTimer(&m_idleCommand, false);
    }
}

// A tick during loading is spent on the opening attempt; the first Idle comes with a later tick.
void CPluginEditorWindow::CWindowEvents::OnIdle()
{
    if (m_window.m_loading)
    {
        OpenWhenShown();
        return;
    }
    if (m_window.m_editor != nullptr && m_window.m_editorOpen)
    {
        m_window.m_editor->Idle();
    }
}

// Without a handle, or with a window id of 0, m_loading stays set and the next tick tries again.
// It is cleared before Open, so a load gets one Open call: a false result is not retried, and the
// window then shows the plug-in's name without an open editor.
void CPluginEditorWindow::CWindowEvents::OpenWhenShown()
{
    const wl::HWND window = m_window.GetNativeHandle();
    if (!m_window.m_loading || m_window.m_editor == nullptr || window == nullptr ||
        wl::GetNativeWindowId(window) == 0)
    {
        return;
    }
    m_window.m_loading = false;
    m_window.m_editorOpen = m_window.m_editor->Open(window);
    if (m_window.m_editorOpen)
    {
        m_window.FitToEditor();
    }
    m_window.UpdateTitle();
}

CPluginEditorWindow::CWindowKeyEvents::CWindowKeyEvents(GUI::IWidget* owner, GUI::IKeyboardTarget& defaults)
    : GUI::CKeyboardTarget(&defaults), m_owner(owner)
{
}

// With an owner every key is claimed, so that the two handlers below can forward it.
bool CPluginEditorWindow::CWindowKeyEvents::WantsKey(const GUI::IKeyEvent& event)
{
    return m_owner != nullptr || GUI::CKeyboardTarget::WantsKey(event);
}

void CPluginEditorWindow::CWindowKeyEvents::OnKeyDown(const GUI::IKeyEvent& event)
{
    if (m_owner == nullptr)
    {
        GUI::CKeyboardTarget::OnKeyDown(event);
        return;
    }
    Forward(event, m_keyDownDepth);
}

void CPluginEditorWindow::CWindowKeyEvents::OnKeyUp(const GUI::IKeyEvent& event)
{
    if (m_owner == nullptr)
    {
        GUI::CKeyboardTarget::OnKeyUp(event);
        return;
    }
    Forward(event, m_keyUpDepth);
}

// Sending to the owner may bring the same key back here before the call returns. Depth 0 sends, a
// return at depth 1 sends again, and a return at depth 2 is dropped, which ends the loop. Down and
// up count separately, so neither uses up the other's allowance.
void CPluginEditorWindow::CWindowKeyEvents::Forward(const GUI::IKeyEvent& event, int& depth)
{
    if (depth >= kMaxKeyForwarding)
    {
        return;
    }
    ++depth;
    m_owner->SendNativeMessage(event.GetNativeEvent());
    --depth;
}

// The default targets are fetched with the base class named, because the overridden getters return
// the very members being constructed here.
CPluginEditorWindow::CPluginEditorWindow(GUI::IWidget* owner)
    : m_sizeCommand(this, &CPluginEditorWindow::OnEditorSizeChanged),
      m_windowEvents(*this, GUI::CWindow::GetEventsTarget()),
      m_keyEvents(owner, GUI::CWindow::GetKeyboardTarget())
{
    SetFlags(kEditorWindowFlags);
}

// The size and idle commands are members, so the editor's event and the timer must let go of them
// before they are destroyed.
CPluginEditorWindow::~CPluginEditorWindow()
{
    DetachEditor(false);
    m_windowEvents.StopIdleTimer();
}

// The listener goes first, so that closing cannot resize the window. The editor is closed while
// its parent window still exists, and with m_editorOpen already false OnDestroy does not close it
// a second time. m_editor is cleared last; a repeated call then returns at once.
void CPluginEditorWindow::DetachEditor(bool destroyWindow)
{
    if (m_editor == nullptr)
    {
        return;
    }
    m_editor->GetSizeChangedEvent().RemoveAllOf(&m_sizeCommand);
    m_editorOpen = false;
    m_editor->Close();
    if (destroyWindow)
    {
        DestroySystemObject();
    }
    m_editor = nullptr;
}

void CPluginEditorWindow::ShowEditor(Plugin::IPluginEditor* editor, const DSP::IConstFilterProductInfo* info,
                                     GUI::IWidget* owner, bool dpiUnaware)
{
    DetachEditor(true);
    wl::HWND parent = nullptr;
    if (owner != nullptr)
    {
        if (owner->GetNativeHandle() == nullptr)
        {
            return;
        }
        parent = owner->GetOwnerWindowHandle();
    }
    OpenEditor(editor, info, parent, dpiUnaware);
}

bool CPluginEditorWindow::OpenEditor(Plugin::IPluginEditor* editor, const DSP::IConstFilterProductInfo* info,
                                     wl::HWND parent, bool dpiUnaware)
{
    DetachEditor(true);
    m_editor = editor;
    if (editor == nullptr)
    {
        return false;
    }
    // Lives until the method returns, so it spans the size queries and the creation of the window.
    const CDpiUnawareScope awareness(dpiUnaware);
    const bool visible = IsVisible();
    SetVisible(false);
    editor->GetSizeChangedEvent().AddListener(&m_sizeCommand);
    m_pluginName = info != nullptr ? info->GetName() : kUnnamedPlugin;
    // Forgets the previous editor's size, so that a clipped new editor is logged even if it claims
    // the same one.
    m_loggedSize = Core::C2DSize();
    SetTitle(kLoadingTitle);
    if (IsEmpty(GetRequestedSize()))
    {
        const Core::C2DSize known = editor->GetSize();
        SetSize(IsEmpty(known) ? kFirstWindowSize : ShownSize(known));
    }
    // Must be set before the creation: OnCreate may run inside CreateNativeWindow, and
    // OpenWhenShown does nothing while this is false.
    m_loading = true;
    const bool created = CreateNativeWindow(parent);
    if (!created)
    {
        m_loading = false;
    }
    // A window whose editor is not open yet shows the name when it opens.
    if (!m_loading)
    {
        UpdateTitle();
    }
    SetVisible(visible);
    return created;
}

void CPluginEditorWindow::SetTitlePrefix(const char* prefix)
{
    if (m_titlePrefix == (prefix != nullptr ? prefix : ""))
    {
        return;
    }
    m_titlePrefix = prefix;
    // A window still loading keeps its title until the editor is open.
    if (!m_loading)
    {
        UpdateTitle();
    }
}

void CPluginEditorWindow::UpdateTitle()
{
    Core::CCharString title(m_titlePrefix);
    title.Append(m_pluginName);
    SetTitle(title.GetCString());
}

void CPluginEditorWindow::FitToEditor()
{
    if (m_window == nullptr || m_editor == nullptr)
    {
        return;
    }
    const Core::C2DSize size = m_editor->GetSize();
    // A closed editor has no size to take.
    if (IsEmpty(size))
    {
        return;
    }
    const Core::C2DSize shown = ShownSize(size);
    if (shown != GUI::GetWindowSize(m_window))
    {
        GUI::SetWindowClientSizeDevice(m_window, shown);
    }
}

// A work area of 1920 x 1040 and a frame of 816 x 639 around a client area of 800 x 600 give 1904
// x 1001. The floor of 1 keeps the bound positive when the frame is larger than the work area.
Core::C2DSize CPluginEditorWindow::ClientBound() const
{
    const wl::HMONITOR monitor = m_window != nullptr
                                     ? wl::MonitorFromWindow(m_window, wl::MONITOR_DEFAULTTONEAREST)
                                     : wl::MonitorFromPoint(wl::POINT{0, 0}, wl::MONITOR_DEFAULTTOPRIMARY);
    wl::MONITORINFO info;
    if (monitor == nullptr || wl::GetMonitorInfo(monitor, &info) == 0)
    {
        return {kMaxEditorSideWithoutMonitor, kMaxEditorSideWithoutMonitor};
    }
    int width = info.rcWork.right - info.rcWork.left;
    int height = info.rcWork.bottom - info.rcWork.top;
    if (m_window != nullptr)
    {
        wl::RECT frame{};
        wl::RECT client{};
        wl::GetWindowRect(m_window, &frame);
        wl::GetClientRect(m_window, &client);
        width -= (frame.right - frame.left) - (client.right - client.left);
        height -= (frame.bottom - frame.top) - (client.bottom - client.top);
    }
    return {std::max(width, 1), std::max(height, 1)};
}

// Only the last logged size is remembered, so repeated fits to one size add no lines, while a
// different clipped size adds one. The size is remembered even without a log.
Core::C2DSize CPluginEditorWindow::ShownSize(const Core::C2DSize& editorSize)
{
    const Core::C2DSize shown = ClipEditorSize(editorSize, ClientBound());
    if (shown != editorSize && editorSize != m_loggedSize)
    {
        m_loggedSize = editorSize;
        if (m_log != nullptr)
        {
            const std::string line = "The editor of \"" + std::string(m_pluginName.GetCString()) +
                                     "\" claims " + std::to_string(editorSize.width) + " x " +
                                     std::to_string(editorSize.height) + " pixels; its window shows " +
                                     std::to_string(shown.width) + " x " + std::to_string(shown.height) +
                                     " of it.";
            m_log->Log(Core::IMessageLog::WarningLevel, line.c_str(), 0);
        }
    }
    return shown;
}

void CPluginEditorWindow::OnEditorSizeChanged()
{
    if (m_window == nullptr)
    {
        return;
    }
    // Covers both the size query and the resize in FitToEditor.
    const GUI::CDpiAwarenessScope awareness(m_window);
    FitToEditor();
}

// For a DPI change the base class runs first, so that the size set by OnDpiChanged is the final
// one. A move refits because the window may now be on a monitor with another work area, except
// while OnDpiChanged is itself moving it.
void CPluginEditorWindow::HandleMessage(GUI::INativeEvent& event)
{
    switch (event.GetMessage())
    {
    case wl::WM_DPICHANGED:
        GUI::CGenericWindow::HandleMessage(event);
        OnDpiChanged(event);
        return;
    case wl::WM_MOVE:
        if (m_dpiDepth == 0)
        {
            FitToEditor();
        }
        break;
    default:
        break;
    }
    GUI::CGenericWindow::HandleMessage(event);
}

// The window goes where the layer suggests, but its client area keeps the
// editor's size rather than the suggested one.
void CPluginEditorWindow::OnDpiChanged(GUI::INativeEvent& event)
{
    if (m_dpiDepth > 0 || m_window == nullptr)
    {
        return;
    }
    // Moving the window sends messages back into HandleMessage; the raised depth keeps them from
    // refitting or starting a second DPI change halfway.
    ++m_dpiDepth;
    if (const auto* const suggested = reinterpret_cast<const wl::RECT*>(event.GetLParam()))
    {
        wl::SetWindowPos(m_window, nullptr, suggested->left, suggested->top, 0, 0,
                         wl::SWP_NOSIZE | wl::SWP_NOZORDER | wl::SWP_NOACTIVATE);
    }
    // m_window is tested again because the move above may have run other handlers.
    if (m_editor != nullptr && m_window != nullptr)
    {
        const Core::C2DSize size = m_editor->GetSize();
        if (!IsEmpty(size))
        {
            GUI::SetWindowClientSizeDevice(m_window, ShownSize(size));
        }
    }
    --m_dpiDepth;
}
} // namespace Orvik::Audio::PluginHost
