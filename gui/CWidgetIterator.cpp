/*
 * Steps through a parent's child windows by asking the system for the next sibling each time
 * instead of keeping a list. The moves give Search a start window and a direction, and a null
 * result means the walk is done. Each step starts from the current widget's handle, so z-order
 * changes during a walk affect what follows.
 */
#include "gui/CWidgetIterator.h"

#include "gui/CWidgetAdapter.h"
#include "gui/WindowProperties.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowTree.h"

namespace Orvik::GUI
{
IWidget* CWidgetIterator::Search(wl::HWND start, wl::UINT direction) const
{
    for (wl::HWND window = start; window != nullptr; window = wl::GetWindow(window, direction))
    {
        if (wl::IsWindow(window) == 0)
        {
            return nullptr;
        }
        // Here the first live window settles the result; without adapters, windows that carry no
        // widget are skipped.
        if (m_createAdapters)
        {
            return CWidgetAdapter::GetOrCreate(window);
        }
        if (CWidgetBase* const widget = GetWidgetBaseFromHandle(window))
        {
            return widget;
        }
    }
    return nullptr;
}

void CWidgetIterator::Reset()
{
    const wl::HWND first = wl::GetWindow(m_parent.GetNativeHandle(), wl::GW_CHILD);
    // GW_CHILD gives the topmost child, so GW_HWNDLAST is needed to reach the bottom one.
    m_current = first != nullptr ? Search(wl::GetWindow(first, wl::GW_HWNDLAST), wl::GW_HWNDPREV) : nullptr;
}

void CWidgetIterator::Next()
{
    if (m_current != nullptr)
    {
        m_current = Search(wl::GetWindow(m_current->GetNativeHandle(), wl::GW_HWNDPREV), wl::GW_HWNDPREV);
    }
}

void CWidgetIterator::GoToTop()
{
    m_current = Search(wl::GetWindow(m_parent.GetNativeHandle(), wl::GW_CHILD), wl::GW_HWNDNEXT);
}

void CWidgetIterator::NextDown()
{
    if (m_current != nullptr)
    {
        m_current = Search(wl::GetWindow(m_current->GetNativeHandle(), wl::GW_HWNDNEXT), wl::GW_HWNDNEXT);
    }
}
} // namespace Orvik::GUI
