/*
 * Connects the GUI to the host's editor window. open starts the hook's servicing, registers the
 * invoker's drain and attaches the GUI; close undoes the three in reverse order. Between them the
 * host's idle calls pump the hook and drive the GUI timer, and a resize by the GUI is passed on to
 * the host.
 */
#include "plugin/vst2/VSTPlugEditor.h"

#include "plugin/vst2/CVSTPlug.h"

#include "plugin/IEditorWindowHook.h"
#include "plugin/IPluginGUI.h"

#include <algorithm>
#include <limits>

namespace OrvikExt::VSTPlugin
{
namespace
{
// The host's rectangle has 16-bit fields: 40000 is held at 32767, where a plain cast would wrap to
// a negative size.
std::int16_t RectField(int value)
{
    return static_cast<std::int16_t>(std::clamp(value, 0, int{std::numeric_limits<std::int16_t>::max()}));
}
} // namespace

VSTPlugEditor::VSTPlugEditor(CVSTPlug& plug, Orvik::Audio::Plugin::IPluginGUI& gui,
                             Orvik::Audio::Plugin::IEditorWindowHook& hook)
    : m_plug(plug), m_gui(&gui), m_hook(hook), m_resizeListener(this, &VSTPlugEditor::OnGUIResized)
{
    m_gui->GetSizeChangedEvent().Connect(&m_resizeListener);
}

VSTPlugEditor::~VSTPlugEditor()
{
    close();
    // The listener is a member of this object, so the GUI has to let go of it before it is
    // destroyed.
    m_gui->GetSizeChangedEvent().RemoveAllOf(&m_resizeListener);
    m_gui = nullptr;
    if (m_dummyWindow != nullptr)
        m_hook.DestroyDummyParent(m_dummyWindow);
}

void* VSTPlugEditor::DummyParent()
{
    // Made on the first call, so on the host's GUI thread, which owns it.
    if (m_dummyWindow == nullptr)
        m_dummyWindow = m_hook.MakeDummyParent();
    return m_dummyWindow;
}

bool VSTPlugEditor::getRect(ERect** rect)
{
    // Before open, the GUI is placed in the dummy parent and measured there. m_isAttached stays
    // false, so a later open does not close first.
    if (!m_isAttached)
    {
        if (void* dummy = DummyParent())
            m_gui->AttachToParent(dummy);
    }
    int width = 0;
    int height = 0;
    GetGUISize(width, height);
    // The fields run top, left, bottom, right, so the height comes before the width.
    m_rect = ERect{0, 0, RectField(height), RectField(width)};
    *rect = &m_rect;
    return true;
}

bool VSTPlugEditor::open(void* parent)
{
    if (m_isAttached)
        close();
    m_hook.BeginServicing();
    m_plug.GetInternals().GetThreadInvoker().RegisterDrain();
    void* window = m_hook.WrapHostWindow(reinterpret_cast<std::uintptr_t>(parent));
    if (window == nullptr)
        window = DummyParent();
    const bool attached = window != nullptr && m_gui->AttachToParent(window);
    m_gui->SetVisible(true);
    m_idleDone = false;
    // Set even when attaching failed, so that close still ends the servicing and the drain started
    // above.
    m_isAttached = true;
    m_idleCount = 0;
    // The first frame.
    m_hook.Pump();
    return attached;
}

void VSTPlugEditor::close()
{
    if (!m_isAttached)
        return;
    m_gui->Detach();
    m_isAttached = false;
    m_idleDone = false;
    // What was posted before the close still runs before the host's next
    // direct notification.
    m_plug.GetInternals().GetThreadInvoker().UnregisterDrain();
    m_hook.EndServicing();
}

void VSTPlugEditor::idle()
{
    if (!m_isAttached)
        return;
    m_hook.Pump();
    m_plug.GetInternals().GUITimerTick();
    // OnIdle runs once per open or resize: if the limit were 3, three calls would count up and the
    // fourth would run it.
    if (!m_idleDone && m_idleCount >= kIdleCallsBeforeHook)
    {
        m_gui->OnIdle();
        m_idleDone = true;
    }
    if (!m_idleDone)
        ++m_idleCount;
}

void VSTPlugEditor::GetGUISize(int& width, int& height)
{
    width = 0;
    height = 0;
    if (m_gui != nullptr)
        m_gui->GetSize(width, height);
}

void VSTPlugEditor::OnGUIResized()
{
    if (!m_isAttached || m_gui == nullptr)
        return;
    // A resize starts the idle count over, so OnIdle runs again after the GUI has settled at its
    // new size.
    m_idleCount = 0;
    m_idleDone = false;
    int width = 0;
    int height = 0;
    GetGUISize(width, height);
    // A host that refuses keeps its window's size and the editor is clipped.
    m_plug.sizeWindow(width, height);
}
} // namespace OrvikExt::VSTPlugin
