#pragma once

#include "gui/layout/CBaseGroupLayoutCell.h"
#include "gui/layout/ITableLayoutRow.h"

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Orvik::Layout
{
// Children in rows and columns: the n-th displayed cell of every row is in
// the n-th column. A column is as wide as its widest cell and a row as high
// as its tallest unless it has a fixed or relative height; rows and cells can
// be flexible. Cells are added to the current row.
class CTableLayoutCell : public CBaseGroupLayoutCell
{
public:
    struct CRowOptions
    {
        // A fraction of the table's inner height; negative means none.
        double relativeHeight = -1.0;
        // Negative means none; wins over the relative height.
        int height = -1;
        // A share of the table's free height.
        double flex = 0.0;
    };

    class CRow : public virtual ITableLayoutRow
    {
    public:
        CRow(CTableLayoutCell* table, const CRowOptions& options);
        CRow(const CRow&) = delete;
        CRow& operator=(const CRow&) = delete;
        // Deletes the owned cells; the others forget the table.
        ~CRow() override;

        void Remove() override;

    private:
        friend class CTableLayoutCell;

        std::list<CLayoutElement> m_cells;
        double m_relativeHeight;
        int m_height;
        double m_flex;
        int m_cellCount = 0;
        CTableLayoutCell* m_table;
    };

    CTableLayoutCell(int width, int height, int hMargin, int vMargin, int hSpacing, int vSpacing);
    ~CTableLayoutCell() override;

    // The new row becomes the current row, with later cells at its end.
    ITableLayoutRow* AddRow(const CRowOptions& options);

    // Null when the cell is null or there is no current row.
    ILayoutOptions* AddCell(ILayoutCell* cell, const CLayoutOptions& options, int owned) override;
    void RemoveCell(ILayoutCell* cell, bool deleteOwned) override;
    void SetInsertionPoint(ILayoutCell* cell) override;
    ILayoutCell* GetInsertionPoint() override;

    // Deletes every row with its owned cells.
    void Clear() override;
    void Arrange(const Core::C2DDoublePoint& origin, const Core::C2DPoint& position) override;
    void ApplyDisplay() override;
    void SetAutoLayout(bool enable, bool relayoutNow) override;
    bool SetEventsEnabled(bool enabled) override;
    void ComputeContentSize(bool remeasure) override;

    virtual void RemoveRow(ITableLayoutRow* row);
    // Later rows go right after it; null or an unknown row leaves no current row.
    virtual void SetCurrentRow(ITableLayoutRow* row);
    virtual ITableLayoutRow* GetCurrentRow();

    const std::vector<int>& GetColumnWidths() const { return m_columnWidths; }
    const std::vector<int>& GetRowHeights() const { return m_rowHeights; }
    // How many elements adding, finding and removing cells looked at: their
    // cost, for the tests that bound it.
    std::size_t GetVisits() const { return m_visits; }

private:
    using Rows = std::list<std::unique_ptr<CRow>>;
    using Cells = std::list<CLayoutElement>;
    struct CPlace
    {
        CRow* row;
        Cells::iterator element;
    };
    using Index = std::unordered_multimap<const ILayoutCell*, CPlace>;

    template <class F> void ForEachCell(F&& f)
    {
        for (const std::unique_ptr<CRow>& row : m_rows)
        {
            for (CLayoutElement& element : row->m_cells)
            {
                f(element);
            }
        }
    }

    Rows::iterator FindRow(const ITableLayoutRow* row);
    // The index entry of the cell's first element, or the index's end.
    Index::iterator Find(const ILayoutCell* cell);
    void Unindex(CRow& row);
    CRow* CurrentRow();
    // Moves `change` rows into or out of the rows with that many cells; the
    // column count is the most cells a row has.
    void CountRow(int cells, int change);
    // Puts the row insertion point at the end and the cell insertion point at
    // the end of the last row.
    void ResetInsertionPoints();
    // The content height from the row heights.
    int SumRowHeights(bool remeasure);
    // Sizes the relative rows and cells and takes the largest flex of each
    // column; gives the sum of the row flexes.
    double ApplyRelativeSizes(std::vector<double>& columnFlex);
    void PlaceCells();

    int m_hSpacing;
    int m_vSpacing;
    int m_columnCount = 0;
    int m_rowCount = 0;
    std::vector<int> m_columnWidths;
    std::vector<int> m_rowHeights;
    Rows m_rows;
    // The cells' places and the rows' positions, so that finding and
    // removing one costs no walk.
    Index m_index;
    std::unordered_map<const ITableLayoutRow*, Rows::iterator> m_rowIndex;
    std::map<int, int> m_rowsByCellCount;
    Cells::iterator m_cellInsertion;
    Rows::iterator m_rowInsertion;
    std::size_t m_visits = 0;
};
} // namespace Orvik::Layout
