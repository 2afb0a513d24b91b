#pragma once

#include "plugin/vst2/abi/ERect.h"

#include "foundation/core/TCommand.h"

#include <cstdint>

namespace Orvik::Audio::Plugin
{
class IEditorWindowHook;
class IPluginGUI;
} // namespace Orvik::Audio::Plugin

namespace OrvikExt::VSTPlugin
{
class CVSTPlug;

// The effect's editor: draws nothing itself but hands the host's window to
// the GUI controller, reports the GUI's size, serves the GUI's windows from
// open to close and asks the host to follow the GUI's size changes. Before
// the host opens it, the GUI lives in a hidden parent so that it can report
// its size. Everything runs on the host's GUI thread.
class VSTPlugEditor
{
public:
    VSTPlugEditor(CVSTPlug& plug, Orvik::Audio::Plugin::IPluginGUI& gui,
                  Orvik::Audio::Plugin::IEditorWindowHook& hook);
    VSTPlugEditor(const VSTPlugEditor&) = delete;
    VSTPlugEditor& operator=(const VSTPlugEditor&) = delete;
    ~VSTPlugEditor();

    // Builds the GUI in the hidden parent when it is not open; top and left 0.
    bool getRect(ERect** rect);
    // The parent is the host's X window id. A second open first closes the
    // first. Without a window system that knows the host's window (no
    // display) the GUI stays in the hidden parent.
    bool open(void* parent);
    // Nothing without an open.
    void close();
    bool isOpen() const { return m_isAttached; }
    // Serves the GUI's windows and the host notifications posted to this
    // thread; the GUI's idle hook runs on the fourth call after an open or a
    // GUI resize.
    void idle();
    void GetGUISize(int& width, int& height);

private:
    static constexpr int kIdleCallsBeforeHook = 3;

    void OnGUIResized();
    void* DummyParent();

    CVSTPlug& m_plug;
    Orvik::Audio::Plugin::IPluginGUI* m_gui;
    Orvik::Audio::Plugin::IEditorWindowHook& m_hook;
    bool m_isAttached = false;
    ERect m_rect{};
    Orvik::Core::TCommand<VSTPlugEditor> m_resizeListener;
    int m_idleCount = 0;
    bool m_idleDone = false;
    void* m_dummyWindow = nullptr;
};
} // namespace OrvikExt::VSTPlugin
