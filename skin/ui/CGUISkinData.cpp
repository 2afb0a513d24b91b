/*
 * Collects the objects of one skin as they are made and takes them down in Clear, which runs
 * PreClear, then Disconnect, then frees what is left. Registered captures share one counter: their
 * events run BeginCapture and EndCapture through m_countUp and m_countDown, and the skin's own
 * events fire only when the count leaves zero or returns to it. Windows, widgets, owned objects
 * and disconnect commands are owned through unique_ptr; captures and pre-clear commands are bare
 * pointers that their owners must keep alive while registered.
 */
#include "skin/ui/CGUISkinData.h"

#include "foundation/core/IDestroy.h"
#include "gui/IInputManager.h"
#include "gui/ILightWidget.h"
#include "gui/ISystemObject.h"
#include "gui/IWidget.h"

#include <algorithm>

namespace Orvik::AppEngine
{
CGUISkinData::CGUISkinData(System::ITimerProvider* timers, System::IThreadInvoker* modelThread,
                           Core::IMessageLog* log)
    : m_model(timers, modelThread, nullptr, log)
{
}

CGUISkinData::~CGUISkinData()
{
    Clear();
}

void CGUISkinData::AddWindow(GUI::ISystemObject* window)
{
    if (window != nullptr)
        m_windows.emplace_back(window);
}

void CGUISkinData::AddNativeWidget(GUI::IWidget* widget)
{
    if (widget != nullptr)
        m_nativeWidgets.emplace_back(widget);
}

void CGUISkinData::AddLightWidget(GUI::ILightWidget* widget)
{
    if (widget != nullptr)
        m_lightWidgets.emplace_back(widget);
}

void CGUISkinData::AddOwnedObject(Core::IDestroy* object)
{
    if (object != nullptr)
        m_ownedObjects.emplace_back(object);
}

void CGUISkinData::AddDisconnectCommand(Core::ICommand* command)
{
    if (command != nullptr)
        m_disconnectCommands.emplace_back(command);
}

void CGUISkinData::AddCapture(Core::ICapture& capture)
{
    // The set admits a capture once; a second connection would count each of its gestures twice.
    if (!m_captures.insert(&capture).second)
        return;
    capture.GetBeginCaptureEvent().Connect(&m_countUp);
    capture.GetEndCaptureEvent().Connect(&m_countDown);
}

void CGUISkinData::RemoveCapture(Core::ICapture& capture)
{
    if (m_captures.erase(&capture) == 0)
        return;
    capture.GetBeginCaptureEvent().RemoveAllOf(&m_countUp);
    capture.GetEndCaptureEvent().RemoveAllOf(&m_countDown);
}

void CGUISkinData::SetParentOpenList(ISkinWidgetOpenList* list)
{
    if (list != nullptr)
        m_openList.SetEnabled(list->IsEnabled());
    m_parentOpenList = list;
    if (list != nullptr)
        list->AddChild(&m_openList);
}

void CGUISkinData::AddPreClearCommand(Core::ICommand* command)
{
    if (command != nullptr)
        m_preClearCommands.push_back(command);
}

void CGUISkinData::RemovePreClearCommand(Core::ICommand* command)
{
    const auto found = std::find(m_preClearCommands.begin(), m_preClearCommands.end(), command);
    if (found != m_preClearCommands.end())
        m_preClearCommands.erase(found);
}

void CGUISkinData::BeginCapture()
{
    // Two overlapping gestures take the count through 1, 2, 1, 0: the begin event fires at the
    // first step and the end event at the last.
    if (++m_captureCount == 1)
        m_captureBegin.Notify();
}

void CGUISkinData::EndCapture()
{
    // Ignores an end without a counted begin, as from a capture registered in the middle of its
    // gesture, so the count never goes negative.
    if (m_captureCount == 0)
        return;
    if (--m_captureCount == 0)
        m_captureEnd.Notify();
}

void CGUISkinData::SetParent(ISkinUI* parent)
{
    m_parent = parent;
    if (parent != nullptr)
    {
        // Copied at this moment, unlike the loaded state and nesting depth, which are asked of the
        // parent when needed. A null parent leaves the earlier values in place.
        m_windowInvoker = parent->GetWindowThreadInvoker();
        m_scaleFactor = parent->GetScaleFactor();
        m_dpiScaleFactor = parent->GetDPIScaleFactor();
        m_refreshPriority = parent->GetRefreshPriority();
    }
}

void CGUISkinData::SetLoaded(bool loaded)
{
    if (loaded == m_loaded)
        return;
    m_loaded = loaded;
    m_loadedChanged.Notify();
}

void CGUISkinData::PreClear()
{
    // Only the system objects go here; the C++ objects stay in their vectors until Clear deletes
    // them.
    for (const std::unique_ptr<GUI::ISystemObject>& window : m_windows)
        window->DestroySystemObject();
    for (const std::unique_ptr<GUI::IWidget>& widget : m_nativeWidgets)
        widget->DestroySystemObject();
    // A copy: a nested skin's pre-clear may remove itself.
    const std::vector<Core::ICommand*> commands = m_preClearCommands;
    for (Core::ICommand* command : commands)
        command->Execute();
}

void CGUISkinData::Disconnect()
{
    // Unhooked before the model is cleared, so that nothing in the later steps can move the reset
    // count through these events.
    for (Core::ICapture* capture : m_captures)
    {
        capture->GetBeginCaptureEvent().RemoveAllOf(&m_countUp);
        capture->GetEndCaptureEvent().RemoveAllOf(&m_countDown);
    }
    m_captures.clear();
    m_captureCount = 0;
    if (m_parentOpenList != nullptr)
        m_parentOpenList->RemoveChild(&m_openList);
    m_parentOpenList = nullptr;
    m_openList.Clear();
    m_model.Clear();
    SetLoaded(false);
    // The newest first, so that children leave before their parents.
    for (auto widget = m_lightWidgets.rbegin(); widget != m_lightWidgets.rend(); ++widget)
    {
        if (GUI::IInputManager* const manager = (*widget)->GetInputManager())
            manager->RemoveWidget(widget->get());
        (*widget)->SetParent(nullptr, 0, nullptr);
    }
    std::vector<std::unique_ptr<Core::ICommand>> commands;
    // Swapped into a local vector, so a command that adds another does not disturb this loop. The
    // commands are deleted on return, and a second Disconnect does not run them again.
    commands.swap(m_disconnectCommands);
    for (const std::unique_ptr<Core::ICommand>& command : commands)
        command->Execute();
}

void CGUISkinData::Clear()
{
    PreClear();
    Disconnect();
    // The model's own objects (input wrappers, drag sources, publishers)
    // watch the widgets: they go before the widgets do.
    m_model.ClearAll();
    m_ownedObjects.clear();
    m_windows.clear();
    m_nativeWidgets.clear();
    // Popped from the back so that the newest widget is deleted first; the standard does not fix
    // the order in which clear destroys elements.
    while (!m_lightWidgets.empty())
        m_lightWidgets.pop_back();
}
} // namespace Orvik::AppEngine
