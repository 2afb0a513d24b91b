/*
 * Passes a drag over the host to the drop targets of the light widgets beneath it. A search writes
 * the pair at a point to m_cached, while m_current holds the pair that has been entered. When the
 * two differ in DragOver or QueryDrop, Retarget leaves the old target and enters the new one.
 * DragLeave and Drop finish by clearing both pairs. Separately, the data types on offer are kept
 * with a count of their registrations.
 */
#include "gui/CLightWidgetAdapterDropTarget.h"

#include "foundation/containers/TStdConstValueIterator.h"
#include "gui/ILightWidget.h"
#include "gui/LightWidgetSearch.h"

namespace Orvik::GUI
{
namespace
{
struct TypeName
{
    const char* operator()(const std::pair<const std::string, int>& entry) const
    {
        // Points into the map's own key, so it is valid only while that entry exists.
        return entry.first.c_str();
    }
};
} // namespace

bool CLightWidgetAdapterDropTarget::IsDropTargetAt(const Core::C2DPoint& point)
{
    Refresh(point);
    return m_cached.target != nullptr;
}

Containers::IConstValueIterator<const char*>* CLightWidgetAdapterDropTarget::CreateFormatsIterator()
{
    return new Containers::TStdConstValueIterator<const char*, std::map<std::string, int>, TypeName>(m_types);
}

int CLightWidgetAdapterDropTarget::DragEnter(System::IClipboard* data, const IMouseEvent& event, int allowed)
{
    m_inDrag = true;
    // Searches directly because m_inDrag is already set, and Refresh could then reuse a pair
    // cached before this drag.
    Search(event.GetPosition());
    m_current = m_cached;
    if (!m_current.IsComplete())
    {
        return 0;
    }
    return m_current.target->DragEnter(data, MakeTranslatedMouseEvent(*m_current.widget, event), allowed);
}

int CLightWidgetAdapterDropTarget::DragOver(System::IClipboard* data, const IMouseEvent& event, int allowed)
{
    Refresh(event.GetPosition());
    // Two empty pairs are equal as well, so moving over an area without targets answers 0 with no
    // enter or leave.
    if (m_cached == m_current)
    {
        if (!m_current.IsComplete())
        {
            return 0;
        }
        return m_current.target->DragOver(data, MakeTranslatedMouseEvent(*m_current.widget, event), allowed);
    }
    return Retarget(data, event, allowed);
}

void CLightWidgetAdapterDropTarget::DragLeave()
{
    const std::shared_ptr<CLightWidgetAdapterDropTarget> self = weak_from_this().lock();
    if (m_current.target != nullptr)
    {
        m_current.target->DragLeave();
    }
    EndDrag();
}

int CLightWidgetAdapterDropTarget::QueryDrop(System::IClipboard* data, const IMouseEvent& event, int allowed)
{
    const std::shared_ptr<CLightWidgetAdapterDropTarget> self = weak_from_this().lock();
    Refresh(event.GetPosition());
    int result = 0;
    if (!(m_cached == m_current))
    {
        result = Retarget(data, event, allowed);
    }
    // Checked again because the target's DragEnter may remove its widget, and Forget then empties
    // m_current; the enter's answer is returned in that case.
    if (m_current.IsComplete())
    {
        return m_current.target->QueryDrop(data, MakeTranslatedMouseEvent(*m_current.widget, event), allowed);
    }
    return result;
}

int CLightWidgetAdapterDropTarget::Drop(System::IClipboard* data, const IMouseEvent& event, int allowed)
{
    const std::shared_ptr<CLightWidgetAdapterDropTarget> self = weak_from_this().lock();
    Refresh(event.GetPosition());
    int result = 0;
    if (m_current.IsComplete())
    {
        result = m_current.target->Drop(data, MakeTranslatedMouseEvent(*m_current.widget, event), allowed);
    }
    // Runs after the target's Drop, which may have released the last other reference; self keeps
    // these members valid.
    EndDrag();
    return result;
}

void CLightWidgetAdapterDropTarget::RegisterType(const char* type, bool add)
{
    if (type == nullptr)
    {
        return;
    }
    const auto found = m_types.find(type);
    if (found == m_types.end())
    {
        if (add)
        {
            m_types.emplace(type, 1);
        }
        return;
    }
    // Two widgets registering the same type bring it to 2; the first removal leaves 1 and the type
    // stays on offer, the second reaches 0 and erases it.
    found->second += add ? 1 : -1;
    if (found->second == 0)
    {
        m_types.erase(found);
    }
}

void CLightWidgetAdapterDropTarget::Forget(const ILightWidget* widget)
{
    if (widget == nullptr)
    {
        return;
    }
    if (m_current.widget == widget)
    {
        m_current = CPair();
    }
    if (m_cached.widget == widget)
    {
        m_cached = CPair();
    }
}

void CLightWidgetAdapterDropTarget::Refresh(const Core::C2DPoint& point)
{
    // An empty pair is not reused, so after Forget a call at the same point searches again.
    if (m_inDrag && m_cached.IsComplete() && point == m_cachedPoint)
    {
        return;
    }
    Search(point);
}

void CLightWidgetAdapterDropTarget::Search(const Core::C2DPoint& point)
{
    const auto [widget, target] = FindDropTarget(m_root, point);
    m_cached = CPair{widget, target};
    m_cachedPoint = point;
}

int CLightWidgetAdapterDropTarget::Retarget(System::IClipboard* data, const IMouseEvent& event, int allowed)
{
    const std::shared_ptr<CLightWidgetAdapterDropTarget> self = weak_from_this().lock();
    if (m_current.target != nullptr)
    {
        m_current.target->DragLeave();
    }
    // Copied after DragLeave, since a widget removed by that call has been cleared from m_cached
    // through Forget and must not be entered.
    m_current = m_cached;
    if (!m_current.IsComplete())
    {
        return 0;
    }
    return m_current.target->DragEnter(data, MakeTranslatedMouseEvent(*m_current.widget, event), allowed);
}

void CLightWidgetAdapterDropTarget::EndDrag()
{
    m_current = CPair();
    m_cached = CPair();
    m_inDrag = false;
}
} // namespace Orvik::GUI
