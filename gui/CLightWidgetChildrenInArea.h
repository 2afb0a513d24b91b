#pragma once

#include "foundation/core/Rectangle.h"
#include "gui/CLightWidgetChildren.h"
#include "gui/CLightWidgetPositionIndex.h"

#include <memory>
#include <vector>

namespace Orvik::GUI
{
// The children present now whose rectangles may meet an area, for a walk
// over them in drawing order whose call-outs may change the children: all of
// them when the children have no index. Walks the children for its lifetime.
class CLightWidgetChildrenInArea
{
public:
    CLightWidgetChildrenInArea(const std::shared_ptr<CLightWidgetChildren>& children,
                               const Geometry::Rectangle<double>& area);

    // Calls the function with each of them, skipping the ones removed
    // meanwhile.
    template <class F> void ForEach(F function) const
    {
        for (const CLightWidgetPositionIndex::Place& place : m_places)
        {
            if (m_walk.Visits(*place))
            {
                function(*place->child->Get());
            }
        }
    }

private:
    const CLightWidgetChildren::CWalk m_walk;
    std::vector<CLightWidgetPositionIndex::Place> m_places;
};
} // namespace Orvik::GUI
