/*
 * Collects the places to walk once, at construction, from the position index or else from the
 * whole list. The walk is registered before that, so a child removed later leaves an empty node
 * and the stored iterators stay valid.
 */
#include "gui/CLightWidgetChildrenInArea.h"

namespace Orvik::GUI
{
CLightWidgetChildrenInArea::CLightWidgetChildrenInArea(const std::shared_ptr<CLightWidgetChildren>& children,
                                                       const Geometry::Rectangle<double>& area)
    : m_walk(children)
{
    if (const std::shared_ptr<const CLightWidgetPositionIndex> index = children->GetPositionIndex())
    {
        m_places = index->GetPlacesIn(area);
        return;
    }
    const CLightWidgetChildren::Entries& entries = children->GetEntries();
    m_places.reserve(children->GetCount());
    for (auto place = entries.begin(); place != entries.end(); ++place)
    {
        if (m_walk.Visits(*place))
        {
            m_places.push_back(place);
        }
    }
}
} // namespace Orvik::GUI
