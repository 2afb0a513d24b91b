/*
 * Lays out rows of cells as a table whose column widths and row heights are shared by all rows.
 * ComputeContentSize measures both; Arrange then applies relative sizes, hands out free space by
 * flex and lets PlaceCells position the cells. Rows and cells are also indexed by pointer, and
 * those indexes, the row count and the tally of cells per row must change together with the rows.
 * New cells go to the current row, the one just before the row insertion point, so a row must be
 * added before the first cell.
 */
#include "gui/layout/CTableLayoutCell.h"

#include "gui/layout/LayoutMath.h"

#include <algorithm>
#include <numeric>

namespace Orvik::Layout
{
namespace
{
// The offset of a child inside its box: 0 at the start, 1 centred, 2 at the end.
int AlignInBox(int align, int box, int child)
{
    // A child larger than its box gets a negative offset and sticks out: box 10 and child 16 give
    // -3 when centred and -6 at the end.
    switch (align)
    {
    case 1:
        return (box - child) / 2;
    case 2:
        return box - child;
    default:
        return 0;
    }
}
} // namespace

CTableLayoutCell::CRow::CRow(CTableLayoutCell* table, const CRowOptions& options)
    : m_relativeHeight(options.relativeHeight), m_height(options.height), m_flex(options.flex), m_table(table)
{
}

CTableLayoutCell::CRow::~CRow()
{
    for (CLayoutElement& element : m_cells)
    {
        // The options are part of the element and go away with the row, so the table stops
        // listening to them first.
        m_table->DisconnectOptions(element.options);
        if (element.owned == 1)
        {
            delete element.cell;
        }
        else
        {
            // A cell that is not owned outlives the row and must not keep pointers to the table or
            // to the options destroyed here.
            element.cell->SetParentCell(nullptr, nullptr);
        }
    }
}

void CTableLayoutCell::CRow::Remove()
{
    // This destroys the row, so neither the row nor a pointer to it may be used after the call.
    m_table->RemoveRow(this);
}

CTableLayoutCell::CTableLayoutCell(int width, int height, int hMargin, int vMargin, int hSpacing,
                                   int vSpacing)
    : CBaseGroupLayoutCell(Core::C2DSize(width, height), hMargin, vMargin), m_hSpacing(hSpacing),
      m_vSpacing(vSpacing), m_rowInsertion(m_rows.end())
{
}

CTableLayoutCell::~CTableLayoutCell()
{
    // Automatic layout goes off first, so that the Relayout at the end of Clear does not lay out a
    // table that is being destroyed.
    SetAutoLayout(false, false);
    Clear();
}

CTableLayoutCell::Rows::iterator CTableLayoutCell::FindRow(const ITableLayoutRow* row)
{
    ++m_visits;
    // The pointer is only compared as a key, so an unknown or null row simply gives the end.
    const auto found = m_rowIndex.find(row);
    return found == m_rowIndex.end() ? m_rows.end() : found->second;
}

CTableLayoutCell::Index::iterator CTableLayoutCell::Find(const ILayoutCell* cell)
{
    // The index allows several entries for one cell. None or one answers the search at once; only
    // a cell added repeatedly costs the walk below.
    const auto [first, last] = m_index.equal_range(cell);
    ++m_visits;
    if (first == last || std::next(first) == last)
    {
        return first == last ? m_index.end() : first;
    }
    // A cell added more than once: its first element in row order.
    for (const std::unique_ptr<CRow>& row : m_rows)
    {
        for (auto element = row->m_cells.begin(); element != row->m_cells.end(); ++element)
        {
            ++m_visits;
            if (element->cell == cell)
            {
                return std::find_if(first, last,
                                    [element](const auto& entry) { return entry.second.element == element; });
            }
        }
    }
    return m_index.end();
}

void CTableLayoutCell::Unindex(CRow& row)
{
    // The cells serve as keys here, so this has to run before the row deletes them. Just the entry
    // of this very element goes; entries of the same cell elsewhere stay.
    for (auto element = row.m_cells.begin(); element != row.m_cells.end(); ++element)
    {
        const auto [first, last] = m_index.equal_range(element->cell);
        const auto entry = std::find_if(
            first, last, [element](const auto& candidate) { return candidate.second.element == element; });
        if (entry != last)
        {
            m_index.erase(entry);
        }
    }
}

CTableLayoutCell::CRow* CTableLayoutCell::CurrentRow()
{
    // The insertion point lies behind the current row, so at the beginning of the rows there is no
    // current one.
    return m_rowInsertion == m_rows.begin() ? nullptr : std::prev(m_rowInsertion)->get();
}

ITableLayoutRow* CTableLayoutCell::GetCurrentRow()
{
    return CurrentRow();
}

// Keeps how many rows have each number of cells, so that the column count is the largest key and
// needs no walk. Rows of 2 and 3 cells give 3 columns; when the longer one loses a cell, the entry
// for 3 drops to zero and is erased, and 2 remains.
void CTableLayoutCell::CountRow(int cells, int change)
{
    int& rows = m_rowsByCellCount[cells];
    rows += change;
    if (rows == 0)
    {
        m_rowsByCellCount.erase(cells);
    }
    m_columnCount = m_rowsByCellCount.empty() ? 0 : m_rowsByCellCount.rbegin()->first;
}

void CTableLayoutCell::ResetInsertionPoints()
{
    // The last row becomes current and its end the place for new cells. In an empty table the cell
    // insertion point is left as it is, since it is used only when there is a current row.
    m_rowInsertion = m_rows.end();
    if (CRow* const current = CurrentRow())
    {
        m_cellInsertion = current->m_cells.end();
    }
}

ITableLayoutRow* CTableLayoutCell::AddRow(const CRowOptions& options)
{
    // Inserting in front of the insertion point leaves that point behind the new row, which
    // thereby becomes the current one.
    const Rows::iterator added = m_rows.insert(m_rowInsertion, std::make_unique<CRow>(this, options));
    m_rowIndex.emplace(added->get(), added);
    CountRow(0, 1);
    m_cellInsertion = (*added)->m_cells.end();
    ++m_rowCount;
    Relayout();
    return added->get();
}

ILayoutOptions* CTableLayoutCell::AddCell(ILayoutCell* cell, const CLayoutOptions& options, int owned)
{
    // Without a current row the cell is refused and null returned; the table has then taken over
    // nothing, not even an owned cell.
    CRow* const row = CurrentRow();
    if (cell == nullptr || row == nullptr)
    {
        return nullptr;
    }
    // The cell insertion point stays behind the new element, so cells added one after another keep
    // their order.
    const Cells::iterator added = row->m_cells.emplace(m_cellInsertion, cell, options, owned);
    m_index.emplace(cell, CPlace{row, added});
    CLayoutElement& element = *added;
    // The cell and the caller both get the address of these options, so an element must stay in
    // place for as long as it is in the row.
    cell->SetParentCell(this, &element.options);
    // The row moves from its old cell count to the new one in the tally: the old value is passed
    // and taken off, then the raised value is added.
    CountRow(row->m_cellCount++, -1);
    CountRow(row->m_cellCount, 1);
    Relayout();
    ConnectOptions(element.options);
    return &element.options;
}

void CTableLayoutCell::RemoveCell(ILayoutCell* cell, bool deleteOwned)
{
    if (cell == nullptr)
    {
        return;
    }
    const Index::iterator entry = Find(cell);
    if (entry == m_index.end())
    {
        return;
    }
    // Row and element are copied out because erasing the index entry invalidates it. The entry
    // goes before the release, which may delete the cell that is its key.
    CRow* const row = entry->second.row;
    const Cells::iterator found = entry->second.element;
    m_index.erase(entry);
    ReleaseElement(*found, deleteOwned);
    const bool current = row == CurrentRow();
    row->m_cells.erase(found);
    if (current)
    {
        // The insertion point may have been the erased element, so in the current row it moves to
        // the end, wherever it stood before.
        m_cellInsertion = row->m_cells.end();
    }
    CountRow(row->m_cellCount--, -1);
    CountRow(row->m_cellCount, 1);
    Relayout();
}

void CTableLayoutCell::SetInsertionPoint(ILayoutCell* cell)
{
    if (cell == GetInsertionPoint())
    {
        return;
    }
    if (cell == nullptr)
    {
        if (CRow* const current = CurrentRow())
        {
            // Null means in front of the first cell of the current row, matching what
            // GetInsertionPoint returns there.
            m_cellInsertion = current->m_cells.begin();
        }
        return;
    }
    const Index::iterator found = Find(cell);
    if (found == m_index.end())
    {
        // An unknown cell sends the insertion point to the end of the last row.
        ResetInsertionPoints();
        return;
    }
    // The cell's row becomes current too, since the cell insertion point is valid only within the
    // current row.
    m_rowInsertion = std::next(FindRow(found->second.row));
    m_cellInsertion = std::next(found->second.element);
}

ILayoutCell* CTableLayoutCell::GetInsertionPoint()
{
    CRow* const current = CurrentRow();
    if (current == nullptr || m_cellInsertion == current->m_cells.begin())
    {
        return nullptr;
    }
    return std::prev(m_cellInsertion)->cell;
}

void CTableLayoutCell::RemoveRow(ITableLayoutRow* row)
{
    const Rows::iterator found = FindRow(row);
    if (found == m_rows.end())
    {
        ResetInsertionPoints();
        return;
    }
    // The row is taken out of the list but kept alive, because its pointer and its cells are still
    // needed to clear the indexes.
    std::unique_ptr<CRow> removed = std::move(*found);
    m_rows.erase(found);
    m_rowIndex.erase(removed.get());
    Unindex(*removed);
    --m_rowCount;
    CountRow(removed->m_cellCount, -1);
    // The old insertion point may have referred to the erased row, so it is replaced before
    // anything reads it.
    ResetInsertionPoints();
    // Owned cells are deleted only now, when neither the rows nor the indexes refer to them any
    // more.
    removed.reset();
    Relayout();
}

void CTableLayoutCell::SetCurrentRow(ITableLayoutRow* row)
{
    if (row == GetCurrentRow())
    {
        return;
    }
    const Rows::iterator found = FindRow(row);
    if (found == m_rows.end())
    {
        // With an unknown or null row there is no current row: AddCell refuses cells, and the next
        // AddRow puts its row at the front.
        m_rowInsertion = m_rows.begin();
        return;
    }
    m_rowInsertion = std::next(found);
    m_cellInsertion = (*found)->m_cells.end();
}

void CTableLayoutCell::Clear()
{
    // Destroying the rows deletes the owned cells and detaches the others.
    m_rows.clear();
    m_index.clear();
    m_rowIndex.clear();
    m_rowsByCellCount.clear();
    m_rowCount = 0;
    m_columnCount = 0;
    m_columnWidths.clear();
    m_rowHeights.clear();
    m_rowInsertion = m_rows.end();
    Relayout();
}

void CTableLayoutCell::ApplyDisplay()
{
    ForEachCell([](CLayoutElement& element) { element.cell->ApplyDisplay(); });
}

void CTableLayoutCell::SetAutoLayout(bool enable, bool relayoutNow)
{
    // The children switch without a relayout of their own; the table then does a single one for
    // all of them.
    ForEachCell([enable](CLayoutElement& element) { element.cell->SetAutoLayout(enable, false); });
    CBaseGroupLayoutCell::SetAutoLayout(enable, relayoutNow);
}

bool CTableLayoutCell::SetEventsEnabled(bool enabled)
{
    const bool previous = CBaseGroupLayoutCell::SetEventsEnabled(enabled);
    ForEachCell([enabled](CLayoutElement& element) { element.cell->SetEventsEnabled(enabled); });
    return previous;
}

int CTableLayoutCell::SumRowHeights(bool remeasure)
{
    // Spacing lies between rows only, hence one less than the rows, and the maximum keeps an empty
    // table from counting -1. Three rows of 20 with spacing 5 and margin 10 give 10 + 20 + 60 =
    // 90. The sum is made in long long, so it cannot overflow before ClampContent limits it.
    long long height =
        std::max(m_rowCount - 1, 0) * static_cast<long long>(m_vSpacing) + 2LL * m_margins.height;
    std::size_t index = 0;
    for (const std::unique_ptr<CRow>& row : m_rows)
    {
        if (row->m_height >= 0)
        {
            m_rowHeights[index] = row->m_height;
            height += row->m_height;
        }
        else if (row->m_relativeHeight < 0.0 || (row->m_relativeHeight != 0.0 && !remeasure))
        {
            // Measured rows count each time. A relative row counts only when not remeasuring, as
            // its height is then already derived from the table's size; a relative height of 0
            // adds nothing.
            height += m_rowHeights[index];
        }
        ++index;
    }
    return ClampContent(height, GetEffectiveScaling());
}

void CTableLayoutCell::ComputeContentSize(bool remeasure)
{
    // Widths start again from zero, while resizing the heights keeps the old entries: without
    // remeasuring, relative rows still need the values that ApplyRelativeSizes stored.
    m_columnWidths.assign(static_cast<std::size_t>(m_columnCount), 0);
    m_rowHeights.resize(static_cast<std::size_t>(m_rowCount));
    std::size_t index = 0;
    for (const std::unique_ptr<CRow>& row : m_rows)
    {
        // A row takes the height of its tallest cell only if neither a height nor a relative
        // height is set.
        const bool measured = row->m_height < 0 && row->m_relativeHeight < 0.0;
        int& rowHeight = m_rowHeights[index++];
        if (measured)
        {
            rowHeight = 0;
        }
        std::size_t column = 0;
        for (const CLayoutElement& element : row->m_cells)
        {
            if (!element.cell->IsDisplayed())
            {
                // A hidden cell takes no column, so the cells after it move one to the left. The
                // loops in Arrange and PlaceCells skip it in the same way to stay on the same
                // columns.
                continue;
            }
            const Core::C2DSize size = GetElementSize(element, remeasure);
            m_columnWidths[column] = std::max(m_columnWidths[column], size.width);
            if (measured)
            {
                rowHeight = std::max(rowHeight, size.height);
            }
            ++column;
        }
        if (row->m_height >= 0)
        {
            rowHeight = row->m_height;
        }
        else if (row->m_relativeHeight >= 0.0 && remeasure)
        {
            // A relative row asks for no height of its own; it gets its share once the table's
            // size is known.
            rowHeight = 0;
        }
    }
    // Columns of 30 and 50 with spacing 5 and margin 10 give 5 + 20 + 80 = 105.
    m_contentSize.width = ClampContent(std::max(m_columnCount - 1, 0) * static_cast<long long>(m_hSpacing) +
                                           2LL * m_margins.width +
                                           std::accumulate(m_columnWidths.begin(), m_columnWidths.end(), 0LL),
                                       GetEffectiveScaling());
    m_contentSize.height = SumRowHeights(remeasure);
}

// Sizes relative rows and cells from the table's present size, raises each column's flex to the
// largest among its displayed cells, and returns the sum of the row flexes. The caller passes one
// zeroed entry per column.
double CTableLayoutCell::ApplyRelativeSizes(std::vector<double>& columnFlex)
{
    const Core::C2DSize size = GetSize();
    double rowFlex = 0.0;
    bool recompute = false;
    std::size_t index = 0;
    for (const std::unique_ptr<CRow>& row : m_rows)
    {
        int& rowHeight = m_rowHeights[index++];
        if (row->m_relativeHeight >= 0.0 && row->m_height < 0)
        {
            // The row comes before its cells, whose relative heights are fractions of it.
            // Fractions are cut off: height 200 with margin 10 and 0.25 gives 45. A set height
            // takes precedence over the relative one.
            rowHeight = static_cast<int>((size.height - 2 * m_margins.height) * row->m_relativeHeight);
            recompute = true;
        }
        std::size_t column = 0;
        for (CLayoutElement& element : row->m_cells)
        {
            ILayoutCell& cell = *element.cell;
            const bool displayed = cell.IsDisplayed();
            const Core::C2DSize scaled = GetScaledSize(cell);
            Core::C2DSize wanted = scaled;
            if (element.options.RelativeWidth() >= 0.0)
            {
                wanted.width =
                    static_cast<int>((size.width - 2 * m_margins.width) * element.options.RelativeWidth());
            }
            if (element.options.RelativeHeight() >= 0.0)
            {
                wanted.height = static_cast<int>(rowHeight * element.options.RelativeHeight());
            }
            if (wanted != scaled)
            {
                SetScaledSize(cell, wanted);
                // Hidden cells are resized as well, but do not count towards the content, so they
                // call for no new sums.
                recompute = recompute || displayed;
            }
            if (displayed)
            {
                columnFlex[column] = std::max(columnFlex[column], element.options.Flex());
                ++column;
            }
        }
        rowFlex += row->m_flex;
    }
    if (recompute)
    {
        // False keeps the relative row heights just set, which remeasuring would put back to zero.
        ComputeContentSize(false);
    }
    return rowFlex;
}

void CTableLayoutCell::Arrange(const Core::C2DDoublePoint& origin, const Core::C2DPoint& position)
{
    if (!IsEffectivelyDisplayed())
    {
        // A table that is not shown passes zeros down to its cells and skips Place, so its own
        // origin and position stay as they were.
        ForEachCell(
            [](CLayoutElement& element) {
                element.cell->Arrange(Core::C2DDoublePoint{0.0, 0.0}, Core::C2DPoint(0, 0));
            });
        return;
    }
    Place(origin, position);
    // The previous event states are kept in the order of ForEachCell and read back by the same
    // walk at the end, so no cell may be added or removed in between.
    std::vector<bool> eventsWereEnabled;
    ForEachCell([&](CLayoutElement& element)
                { eventsWereEnabled.push_back(element.cell->SetEventsEnabled(false)); });

    const auto columns = static_cast<std::size_t>(m_columnCount);
    const auto rows = static_cast<std::size_t>(m_rowCount);
    // The sizes differ when rows or columns came or went since the last measuring.
    if (m_columnWidths.size() != columns || m_rowHeights.size() != rows)
    {
        ComputeContentSize(true);
    }
    if (m_columnWidths.size() == columns && m_rowHeights.size() == rows)
    {
        std::vector<double> columnFlex(columns, 0.0);
        const double rowFlex = ApplyRelativeSizes(columnFlex);
        const Core::C2DSize size = GetSize();

        // Free height to the flexible rows, with carried rounding.
        std::vector<std::pair<std::size_t, int>> flexedRows;
        if (size.height != m_contentSize.height)
        {
            // Free height per unit of flex; it is negative when the content is too high, and
            // flexible rows then shrink. With 10 free over three rows of flex 1 each share is
            // 3.33, and carrying each remainder into the next row makes the parts add up to 10.
            const double unit = rowFlex != 0.0 ? (size.height - m_contentSize.height) / rowFlex : 0.0;
            double carry = 0.0;
            std::size_t index = 0;
            for (const std::unique_ptr<CRow>& row : m_rows)
            {
                if (row->m_flex != 0.0)
                {
                    const double share = unit * row->m_flex + carry;
                    const int rounded = RoundLayout(share);
                    carry = share - rounded;
                    m_rowHeights[index] += rounded;
                    if (row->m_height < 0)
                    {
                        flexedRows.emplace_back(index, m_rowHeights[index]);
                    }
                }
                ++index;
            }
        }

        // Free width to the flexible cells; the cell with its column's
        // largest flex fills the whole grown column.
        const double columnFlexSum = std::accumulate(columnFlex.begin(), columnFlex.end(), 0.0);
        // The content width already includes the relative sizes applied above. Without any flex
        // the unit is 0, which avoids a division by zero.
        const double unit = columnFlexSum != 0.0 ? (size.width - m_contentSize.width) / columnFlexSum : 0.0;
        bool cellChanged = false;
        std::size_t index = 0;
        for (const std::unique_ptr<CRow>& row : m_rows)
        {
            const int rowHeight = m_rowHeights[index++];
            double carry = 0.0;
            std::size_t column = 0;
            for (CLayoutElement& element : row->m_cells)
            {
                if (!element.cell->IsDisplayed())
                {
                    continue;
                }
                const double flex = element.options.Flex();
                if (flex != 0.0)
                {
                    const double share = flex * unit + carry;
                    const int rounded = RoundLayout(share);
                    carry = share - rounded;
                    const Core::C2DSize scaled = GetScaledSize(*element.cell);
                    // The cell gets its part of the free width plus the same proportion of the
                    // column's present width. In a column 50 wide with largest flex 2 and a unit
                    // of 10, flex 2 gives 20 + 50 = 70, the whole grown column, and flex 1 gives
                    // 10 + 25 = 35.
                    Core::C2DSize wanted(rounded +
                                             RoundLayout(m_columnWidths[column] * flex / columnFlex[column]),
                                         scaled.height);
                    if (element.options.RelativeHeight() >= 0.0)
                    {
                        // The row height may have changed by its flex since ApplyRelativeSizes, so
                        // the fraction is taken again.
                        wanted.height = static_cast<int>(rowHeight * element.options.RelativeHeight());
                    }
                    if (wanted != scaled)
                    {
                        SetScaledSize(*element.cell, wanted);
                        cellChanged = true;
                    }
                }
                ++column;
            }
        }
        if (!flexedRows.empty() || cellChanged)
        {
            ComputeContentSize(false);
            // Measured rows would fall back to their tallest cell: they keep
            // the height the flex gave them.
            for (const auto& [row, height] : flexedRows)
            {
                m_rowHeights[row] = height;
            }
            // The sum made by ComputeContentSize used the heights before they were put back, so it
            // is made anew; PlaceCells derives the free space from it.
            m_contentSize.height = SumRowHeights(false);
        }
        PlaceCells();
    }

    std::size_t index = 0;
    ForEachCell(
        [&](CLayoutElement& element)
        {
            // Cells whose events were already off before stay off.
            if (eventsWereEnabled[index++])
            {
                element.cell->SetEventsEnabled(true);
            }
        });
}

void CTableLayoutCell::PlaceCells()
{
    const Core::C2DSize size = GetSize();
    long long top = 0;
    long long left = 0;
    // What flex has not used up is placed by the table's own alignment: 30 left over gives an
    // offset of 15 when centred. Too large a content makes this negative.
    const int freeHeight = size.height - m_contentSize.height;
    const int freeWidth = size.width - m_contentSize.width;
    if (freeHeight != 0)
    {
        top += AlignInBox(m_vAlign, freeHeight, 0);
    }
    if (freeWidth != 0)
    {
        left += AlignInBox(m_hAlign, freeWidth, 0);
    }
    std::size_t index = 0;
    for (const std::unique_ptr<CRow>& row : m_rows)
    {
        const int rowHeight = m_rowHeights[index++];
        // The running sums are long long and are limited only when used as coordinates, so very
        // large tables do not overflow.
        const int rowTop = ClampCoordinate(top);
        long long x = left;
        std::size_t column = 0;
        for (CLayoutElement& element : row->m_cells)
        {
            ILayoutCell& cell = *element.cell;
            if (!cell.IsDisplayed())
            {
                cell.Arrange(Core::C2DDoublePoint{0.0, 0.0}, Core::C2DPoint(0, 0));
                continue;
            }
            const int columnWidth = m_columnWidths[column++];
            const Core::C2DSize scaled = GetScaledSize(cell);
            const int cellX =
                ClampCoordinate(x) + AlignInBox(element.options.GetHAlign(), columnWidth, scaled.width);
            const int cellY = rowTop + AlignInBox(element.options.GetVAlign(), rowHeight, scaled.height);
            // The origin is derived from the place in the table, while the reported vertical
            // position counts from the top of the row. A cell 20 high centred in a row of 30 at 40
            // has cellY 45 and position 5.
            cell.Arrange(GetChildOrigin(cellX, cellY), Core::C2DPoint(cellX, cellY - rowTop));
            // The leading 0LL makes the addition run in long long, as width plus spacing could
            // overflow an int.
            x += 0LL + columnWidth + m_hSpacing;
        }
        top += 0LL + rowHeight + m_vSpacing;
    }
}
} // namespace Orvik::Layout
