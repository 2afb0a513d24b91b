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

// The integer points strictly inside a child's rectangle (a point on its edge
// is outside it), as a half-open range; empty when it holds none.
struct CInside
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
    std::vector<std::pair<std::uint32_t, CInside>> gridded;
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
        if (light == nullptr || !light->FollowsItsGraphics())
        {
            m_always.push_back(ordinal);
            continue;
        }
        const Core::C2DPoint position = child.GetPosition();
        const Core::C2DSize size = child.GetGraphics().GetSize();
        const CInside inside{std::int64_t{position.x} + 1, std::int64_t{position.y} + 1,
                             std::int64_t{position.x} + size.width, std::int64_t{position.y} + size.height};
        if (inside.left < inside.right && inside.top < inside.bottom)
        {
            gridded.emplace_back(ordinal, inside);
        }
    }
    if (gridded.empty())
    {
        m_cellStarts.assign(1, 0);
        return;
    }
    m_left = m_top = INT64_MAX;
    m_right = m_bottom = INT64_MIN;
    for (const auto& [ordinal, inside] : gridded)
    {
        m_left = std::min(m_left, inside.left);
        m_top = std::min(m_top, inside.top);
        m_right = std::max(m_right, inside.right);
        m_bottom = std::max(m_bottom, inside.bottom);
    }
    // About one cell per child, shaped after the bounds, no cell below a unit.
    const double count = static_cast<double>(gridded.size());
    const auto width = static_cast<double>(m_right - m_left);
    const auto height = static_cast<double>(m_bottom - m_top);
    m_columns = static_cast<std::size_t>(
        std::clamp(std::round(std::sqrt(count * width / height)), 1.0, std::min(count, width)));
    m_rows = static_cast<std::size_t>(
        std::clamp(std::ceil(count / static_cast<double>(m_columns)), 1.0, std::min(count, height)));

    std::vector<std::uint32_t> counts(m_columns * m_rows + 1, 0);
    const auto forEachCell = [&](const CInside& inside, auto function)
    {
        const std::size_t lastColumn = Column(inside.right - 1);
        const std::size_t lastRow = Row(inside.bottom - 1);
        for (std::size_t row = Row(inside.top); row <= lastRow; ++row)
        {
            for (std::size_t column = Column(inside.left); column <= lastColumn; ++column)
            {
                function(row * m_columns + column);
            }
        }
    };
    std::vector<bool> spread(gridded.size(), false);
    for (std::size_t child = 0; child < gridded.size(); ++child)
    {
        const CInside& inside = gridded[child].second;
        const auto cells = static_cast<std::int64_t>(Column(inside.right - 1) - Column(inside.left) + 1) *
                           static_cast<std::int64_t>(Row(inside.bottom - 1) - Row(inside.top) + 1);
        spread[child] = cells > kMostCellsPerChild;
        if (!spread[child])
        {
            forEachCell(inside, [&](std::size_t cell) { ++counts[cell + 1]; });
        }
    }
    for (std::size_t cell = 1; cell < counts.size(); ++cell)
    {
        counts[cell] += counts[cell - 1];
    }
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
    std::sort(m_always.begin(), m_always.end());
}

std::size_t CLightWidgetPositionIndex::Column(std::int64_t x) const
{
    return static_cast<std::size_t>((x - m_left) * static_cast<std::int64_t>(m_columns) / (m_right - m_left));
}

std::size_t CLightWidgetPositionIndex::Row(std::int64_t y) const
{
    return static_cast<std::size_t>((y - m_top) * static_cast<std::int64_t>(m_rows) / (m_bottom - m_top));
}
} // namespace Orvik::GUI
