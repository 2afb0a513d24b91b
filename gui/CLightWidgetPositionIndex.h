#pragma once

#include "foundation/core/C2DPoint.h"
#include "foundation/core/Rectangle.h"
#include "gui/CLightWidgetChildren.h"

#include <cstdint>
#include <vector>

namespace Orvik::GUI
{
// The children of a light widget by their rectangles, so that a search at a
// point or a paint of an area meets only the children whose rectangles may
// hold it: a grid over the children's bounds, each cell listing the children
// that touch it. Children whose geometry can change unannounced (anything but
// a light widget that follows its graphics) or that span many cells are
// offered at every point.
// Made from the places of the children at one time; valid while none is
// added, removed, moved or resized (the children's key says when).
class CLightWidgetPositionIndex
{
public:
    using Place = CLightWidgetChildren::Entries::const_iterator;

    explicit CLightWidgetPositionIndex(const CLightWidgetChildren::Entries& entries);

    // Calls visit with the place of each child whose rectangle may have held
    // the point when the index was made, topmost first, until visit returns
    // true.
    template <class F> void Visit(const Core::C2DPoint& point, F visit) const
    {
        const std::uint32_t* cell = nullptr;
        const std::uint32_t* cellEnd = nullptr;
        if (point.x >= m_left && point.x < m_right && point.y >= m_top && point.y < m_bottom)
        {
            const std::size_t index = Row(point.y) * m_columns + Column(point.x);
            cell = m_cellChildren.data() + m_cellStarts[index];
            cellEnd = m_cellChildren.data() + m_cellStarts[index + 1];
        }
        const std::uint32_t* always = m_always.data();
        const std::uint32_t* alwaysEnd = always + m_always.size();
        // Both lists rise in drawing order: merge them from their tops.
        while (cell != cellEnd || always != alwaysEnd)
        {
            const bool fromCell = always == alwaysEnd || (cell != cellEnd && cellEnd[-1] > alwaysEnd[-1]);
            const std::uint32_t child = fromCell ? *--cellEnd : *--alwaysEnd;
            if (visit(*m_places[child]))
            {
                return;
            }
        }
    }

    // The places of the children whose rectangles may have met the area when
    // the index was made, in drawing order.
    std::vector<Place> GetPlacesIn(const Geometry::Rectangle<double>& area) const;

private:
    std::size_t Column(std::int64_t x) const;
    std::size_t Row(std::int64_t y) const;

    // Every child's place, in drawing order; the lists below hold indexes
    // into it.
    std::vector<Place> m_places;
    std::vector<std::uint32_t> m_always;
    // The children of cell i are m_cellChildren[m_cellStarts[i] ..
    // m_cellStarts[i + 1]), cells row by row.
    std::vector<std::uint32_t> m_cellStarts;
    std::vector<std::uint32_t> m_cellChildren;
    std::int64_t m_left = 0;
    std::int64_t m_top = 0;
    std::int64_t m_right = 0;
    std::int64_t m_bottom = 0;
    std::size_t m_columns = 0;
    std::size_t m_rows = 0;
};
} // namespace Orvik::GUI
