/*
 * Sorts children into a uniform grid over their joint bounds, so that an area search reads only
 * the cells it touches. A child is known by its ordinal, its rank in drawing order among the
 * children present. The cells' ordinals lie end to end in m_cellChildren, and m_cellStarts tells
 * where each cell's run begins. Children that do not follow their graphics or that span many cells
 * go to m_always and are offered for every area. GetPlacesIn joins both sources; sorting the
 * ordinals restores drawing order.
 */
#include "gui/CLightWidgetPositionIndex.h"

#include "gui/CLightWidget.h"

#include <algorithm>
#include <cmath>

namespace Orvik::GUI
{
namespace
{
// A child spanning more cells than this is offered at every point instead.
constexpr std::int64_t kMostCellsPerChild = 16;

// A child's rectangle, right and bottom edges exclusive.
struct CBounds
{
    std::int64_t left;
    std::int64_t top;
    std::int64_t right;
    std::int64_t bottom;
};
} // namespace

CLightWidgetPositionIndex::CLightWidgetPositionIndex(const CLightWidgetChildren::Entries& entries)
{
    // Reserved whole: an index costs the same few allocations at any size.
    std::vector<std::pair<std::uint32_t, CBounds>> gridded;
    gridded.reserve(entries.size());
    m_places.reserve(entries.size());
    m_always.reserve(entries.size());
    for (auto place = entries.begin(); place != entries.end(); ++place)
    {
        if (place->child == nullptr)
        {
            continue;
        }
        ILightWidget& child = *place->child->Get();
        const auto ordinal = static_cast<std::uint32_t>(m_places.size());
        m_places.push_back(place);
        const auto* const light = dynamic_cast<const CLightWidget*>(&child);
        // The rectangle of such a child is not taken from its graphics, so it is offered
        // everywhere.
        if (light == nullptr || !light->FollowsItsGraphics())
        {
            m_always.push_back(ordinal);
            continue;
        }
        const Core::C2DPoint position = child.GetPosition();
        const Core::C2DSize size = child.GetGraphics().GetSize();
        // Added in 64 bits, so that a position near the limit of a narrower type does not
        // overflow.
        const CBounds bounds{position.x, position.y, std::int64_t{position.x} + size.width,
                             std::int64_t{position.y} + size.height};
        // An empty rectangle goes into neither the grid nor m_always, so searches do not offer
        // that child.
        if (bounds.left < bounds.right && bounds.top < bounds.bottom)
        {
            gridded.emplace_back(ordinal, bounds);
        }
    }
    if (gridded.empty())
    {
        m_cellStarts.assign(1, 0);
        return;
    }
    m_left = m_top = INT64_MAX;
    m_right = m_bottom = INT64_MIN;
    for (const auto& [ordinal, bounds] : gridded)
    {
        m_left = std::min(m_left, bounds.left);
        m_top = std::min(m_top, bounds.top);
        m_right = std::max(m_right, bounds.right);
        m_bottom = std::max(m_bottom, bounds.bottom);
    }
    // About one cell per child, shaped after the bounds, no cell below a unit.
    const double count = static_cast<double>(gridded.size());
    const auto width = static_cast<double>(m_right - m_left);
    const auto height = static_cast<double>(m_bottom - m_top);
    // For 100 children in 400 by 100 units this gives sqrt(100 * 400 / 100) = 20 columns and then
    // 100 / 20 = 5 rows, cells of 20 by 20. Count and width are at least 1 here, so the limits of
    // the clamp are in order.
    m_columns = static_cast<std::size_t>(
        std::clamp(std::round(std::sqrt(count * width / height)), 1.0, std::min(count, width)));
    m_rows = static_cast<std::size_t>(
        std::clamp(std::ceil(count / static_cast<double>(m_columns)), 1.0, std::min(count, height)));

    std::vector<std::uint32_t> counts(m_columns * m_rows + 1, 0);
    const auto forEachCell = [&](const CBounds& bounds, auto function)
    {
        // The right edge is exclusive: with cells 20 wide, a child from 0 to 40 ends in the column
        // of unit 39, not in the next one.
        const std::size_t lastColumn = Column(bounds.right - 1);
        const std::size_t lastRow = Row(bounds.bottom - 1);
        for (std::size_t row = Row(bounds.top); row <= lastRow; ++row)
        {
            for (std::size_t column = Column(bounds.left); column <= lastColumn; ++column)
            {
                function(row * m_columns + column);
            }
        }
    };
    std::vector<bool> spread(gridded.size(), false);
    for (std::size_t child = 0; child < gridded.size(); ++child)
    {
        const CBounds& bounds = gridded[child].second;
        const auto cells = static_cast<std::int64_t>(Column(bounds.right - 1) - Column(bounds.left) + 1) *
                           static_cast<std::int64_t>(Row(bounds.bottom - 1) - Row(bounds.top) + 1);
        // A child over 4 by 4 cells, 16 in all, is still gridded; one over 17 cells is not. This
        // bounds the grid's entries to 16 per child.
        spread[child] = cells > kMostCellsPerChild;
        if (!spread[child])
        {
            // Counted one slot late, so that the running sum below yields starts: cells with 2, 0
            // and 3 children give 0, 2, 0, 3 and then 0, 2, 2, 5.
            forEachCell(bounds, [&](std::size_t cell) { ++counts[cell + 1]; });
        }
    }
    for (std::size_t cell = 1; cell < counts.size(); ++cell)
    {
        counts[cell] += counts[cell - 1];
    }
    // Copied before the fill, which uses counts as write positions and moves each on to the end of
    // its cell's run.
    m_cellStarts = counts;
    m_cellChildren.resize(m_cellStarts.back());
    for (std::size_t child = 0; child < gridded.size(); ++child)
    {
        if (spread[child])
        {
            m_always.push_back(gridded[child].first);
        }
        else
        {
            forEachCell(gridded[child].second,
                        [&](std::size_t cell) { m_cellChildren[counts[cell]++] = gridded[child].first; });
        }
    }
    // Two passes filled this list, the children without a usable rectangle first, so the ordinals
    // are in order only from here on.
    std::sort(m_always.begin(), m_always.end());
}

std::vector<CLightWidgetPositionIndex::Place>
CLightWidgetPositionIndex::GetPlacesIn(const Geometry::Rectangle<double>& area) const
{
    // The whole units the area touches, within the bounds of the children.
    const auto unit = [](double value) { return static_cast<std::int64_t>(std::clamp(value, -1e15, 1e15)); };
    // Rounding outwards keeps partly touched units: x 2.5 with width 3 gives 2 to 6, the right end
    // exclusive. The limit of 1e15 keeps the conversion within the integer's range.
    const std::int64_t left = std::max(m_left, unit(std::floor(area.x)));
    const std::int64_t top = std::max(m_top, unit(std::floor(area.y)));
    const std::int64_t right = std::min(m_right, unit(std::ceil(area.x + area.width)));
    const std::int64_t bottom = std::min(m_bottom, unit(std::ceil(area.y + area.height)));
    // These are offered even when the area misses the grid altogether.
    std::vector<std::uint32_t> found(m_always);
    if (left < right && top < bottom)
    {
        const std::size_t lastColumn = Column(right - 1);
        const std::size_t lastRow = Row(bottom - 1);
        for (std::size_t row = Row(top); row <= lastRow; ++row)
        {
            const std::size_t first = row * m_columns;
            // Neighbouring cells of a row have neighbouring runs, so one slice covers them all.
            // The extra last entry of m_cellStarts gives the final cell its end. Children are
            // taken by cell, without a test against the area itself.
            found.insert(found.end(), m_cellChildren.begin() + m_cellStarts[first + Column(left)],
                         m_cellChildren.begin() + m_cellStarts[first + lastColumn + 1]);
        }
    }
    // A child touching several cells is listed once.
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::vector<Place> places;
    places.reserve(found.size());
    for (const std::uint32_t child : found)
    {
        places.push_back(m_places[child]);
    }
    return places;
}

std::size_t CLightWidgetPositionIndex::Column(std::int64_t x) const
{
    // Needs m_left <= x < m_right, which also rules out a zero divisor. With bounds 0 to 400 and
    // 20 columns, x = 399 gives 7980 / 400 = 19, the last column, while 400 would give 20, one too
    // many.
    return static_cast<std::size_t>((x - m_left) * static_cast<std::int64_t>(m_columns) / (m_right - m_left));
}

std::size_t CLightWidgetPositionIndex::Row(std::int64_t y) const
{
    return static_cast<std::size_t>((y - m_top) * static_cast<std::int64_t>(m_rows) / (m_bottom - m_top));
}
} // namespace Orvik::GUI
