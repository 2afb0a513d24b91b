/*
 * Gives a window created elsewhere a widget that can manage its own lifetime. GetOrCreate reuses a
 * widget already on the window, or attaches and registers a new adapter. ProcessMessage counts
 * nested calls, so an adapter whose window sent WM_NCDESTROY inside another message waits until
 * the outer call returns.
 */
#include "gui/CWidgetAdapter.h"

#include "gui/INativeEvent.h"
#include "gui/ObjectAdapterRegistry.h"
#include "gui/WindowProperties.h"
#include "windowing/core/Messages.h"
#include "windowing/core/Window.h"

namespace Orvik::GUI
{
IWidget* CWidgetAdapter::GetOrCreate(wl::HWND window)
{
    if (window == nullptr || wl::IsWindow(window) == 0)
    {
        return nullptr;
    }
    if (CWidgetBase* const widget = GetWidgetBaseFromHandle(window))
    {
        return widget;
    }
    return new CWidgetAdapter(window);
}

CWidgetAdapter::CWidgetAdapter(wl::HWND window) : m_ownInvoker(window)
{
    CWidgetBase::Attach(window);
    AddObjectAdapter(this);
}

CWidgetAdapter::~CWidgetAdapter()
{
    if (GetNativeHandle() != nullptr)
    {
        m_ownInvoker.CreateInvokerWindow(nullptr);
        RemoveObjectAdapter(this);
        CWidgetBase::Detach();
    }
}

void CWidgetAdapter::Detach()
{
    CWidgetBase::Detach();
    // Dropped before the hidden window goes, whose destruction would run them.
    m_ownInvoker.Clear();
    m_ownInvoker.CreateInvokerWindow(nullptr);
}

void CWidgetAdapter::ProcessMessage(INativeEvent& event)
{
    ++m_depth;
    const Core::CDestroyGuard::Scope alive(DestroyGuard());
    CWidgetBase::ProcessMessage(event);
    // A handler may have deleted the adapter.
    if (alive.Destroyed())
    {
        return;
    }
    if (event.GetMessage() == wl::WM_NCDESTROY)
    {
        m_destroyed = true;
    }
    if (--m_depth == 0 && m_destroyed)
    {
        // The base has already let go of the window at WM_NCDESTROY, so the destructor finds a
        // null handle and skips its own cleanup; the adapter must be unregistered here.
        RemoveObjectAdapter(this);
        delete this;
    }
}
} // namespace Orvik::GUI
