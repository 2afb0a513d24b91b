#pragma once

#include "plugin/IPluginEditor.h"

#include "dsp/IConstFilterProductInfo.h"
#include "foundation/core/CCharString.h"
#include "foundation/core/TCommand.h"
#include "gui/CGenericWindow.h"
#include "gui/CKeyboardTarget.h"
#include "gui/CWidgetEventsTarget.h"

namespace Orvik::Core
{
class IMessageLog;
}

namespace Orvik::GUI
{
class IWidget;
}

namespace Orvik::Audio::PluginHost
{
// The top-level window that shows a hosted plug-in's editor: the editor
// opens inside the window's own native window (on X11 the foreign editor
// becomes a child of the window's X window), the client area always takes
// the editor's size, also across DPI changes, the editor's idle processing
// runs on a 50 ms timer, and keys that reach the window go on to the owner
// widget so that its shortcuts keep working. The window object outlives its
// native windows: each showing creates a new one. GUI thread only.
//
// The layer gives a top-level window its native window only once it is
// shown (and not empty), so the editor opens at creation when the native
// window already exists, else at the first timer tick after it appeared; the
// title reads "Loading..." until then. A first window takes the editor's
// size when known, else a placeholder size.
//
// The window is never larger than the work area of its monitor (a few
// thousand pixels a side while no monitor is known): an editor that claims
// more is clipped, the client area and the surfaces behind it taking only
// what can be shown, and one log line names the plug-in and the size it
// claims.
//
// The user closing the window is the IWindow user-closed event; moving it is
// the move event.
class CPluginEditorWindow : public GUI::CGenericWindow
{
public:
    // The widget whose keyboard handling receives the keys; may be null.
    explicit CPluginEditorWindow(GUI::IWidget* owner);
    ~CPluginEditorWindow() override;
    CPluginEditorWindow(const CPluginEditorWindow&) = delete;
    CPluginEditorWindow& operator=(const CPluginEditorWindow&) = delete;

    // Detaches the current editor (destroying a native window), then opens the
    // editor in a window owned by the owner widget's top-level window. An
    // owner without native window shows nothing.
    void ShowEditor(Plugin::IPluginEditor* editor, const DSP::IConstFilterProductInfo* info,
                    GUI::IWidget* owner, bool dpiUnaware);
    // Attaches the editor and creates the window under the parent (may be
    // null); dpiUnaware creates it in the unaware context. False for a null
    // editor or when the window could not be created.
    bool OpenEditor(Plugin::IPluginEditor* editor, const DSP::IConstFilterProductInfo* info, wl::HWND parent,
                    bool dpiUnaware);
    // The title is the prefix followed by the plug-in's name.
    void SetTitlePrefix(const char* prefix);
    // Gives the client area the editor's size, clipped to the work area, when
    // they differ.
    void FitToEditor();
    // Where the line of a clipped editor goes; not owned, may be null.
    void SetMessageLog(Core::IMessageLog* log) { m_log = log; }

    Plugin::IPluginEditor* GetEditor() const { return m_editor; }
    // Whether the attached editor was opened in the current native window.
    bool IsEditorOpen() const { return m_editorOpen; }

    GUI::IWidgetEventsTarget& GetEventsTarget() override { return m_windowEvents; }
    GUI::IKeyboardTarget& GetKeyboardTarget() override { return m_keyEvents; }
    void HandleMessage(GUI::INativeEvent& event) override;

private:
    // Opens the editor in the new native window and runs the idle timer
    // while the window exists.
    class CWindowEvents : public GUI::CWidgetEventsTarget
    {
    public:
        CWindowEvents(CPluginEditorWindow& window, GUI::IWidgetEventsTarget& defaults);
        bool OnCreate(const GUI::IEvent& event) override;
        void OnDestroy(const GUI::IEvent& event) override;
        void StopIdleTimer();

    private:
        void OnIdle();
        // Opens the pending editor once the window has its native window.
        void OpenWhenShown();

        CPluginEditorWindow& m_window;
        Core::TCommand<CWindowEvents> m_idleCommand;
        bool m_idleTimerRunning = false;
    };

    // Hands key-down and key-up messages to the owner widget; a key that
    // comes back through the owner is passed on at most twice.
    class CWindowKeyEvents : public GUI::CKeyboardTarget
    {
    public:
        CWindowKeyEvents(GUI::IWidget* owner, GUI::IKeyboardTarget& defaults);
        bool WantsKey(const GUI::IKeyEvent& event) override;
        void OnKeyDown(const GUI::IKeyEvent& event) override;
        void OnKeyUp(const GUI::IKeyEvent& event) override;

    private:
        void Forward(const GUI::IKeyEvent& event, int& depth);

        GUI::IWidget* m_owner;
        int m_keyDownDepth = 0;
        int m_keyUpDepth = 0;
    };

    void DetachEditor(bool destroyWindow);
    void OnEditorSizeChanged();
    void OnDpiChanged(GUI::INativeEvent& event);
    void UpdateTitle();
    // The largest client area: the work area of the window's monitor (the
    // primary one before the native window exists) less the frame.
    Core::C2DSize ClientBound() const;
    // The editor's size within the bound; a clipped size is logged once.
    Core::C2DSize ShownSize(const Core::C2DSize& editorSize);

    Plugin::IPluginEditor* m_editor = nullptr;
    Core::TCommand<CPluginEditorWindow> m_sizeCommand;
    CWindowEvents m_windowEvents;
    CWindowKeyEvents m_keyEvents;
    Core::CCharString m_titlePrefix;
    Core::CCharString m_pluginName;
    Core::IMessageLog* m_log = nullptr;
    // The last clipped size logged for the attached editor.
    Core::C2DSize m_loggedSize;
    int m_dpiDepth = 0;
    bool m_editorOpen = false;
    // The native window exists and its editor waits to be opened.
    bool m_loading = false;
};
} // namespace Orvik::Audio::PluginHost
