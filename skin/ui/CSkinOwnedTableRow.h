#pragma once

#include "foundation/core/IDestroy.h"
#include "gui/layout/ITableLayoutRow.h"

#include <utility>

namespace Orvik::AppEngine
{
// A row that a skin added to a table it does not own: the skin's disconnect
// (a collection item that is removed) or, failing that, its clear takes the
// row out of the table again.
class CSkinOwnedTableRow : public Core::IDestroy
{
public:
    explicit CSkinOwnedTableRow(Layout::ITableLayoutRow* row) : m_row(row) {}
    CSkinOwnedTableRow(const CSkinOwnedTableRow&) = delete;
    CSkinOwnedTableRow& operator=(const CSkinOwnedTableRow&) = delete;
    ~CSkinOwnedTableRow() override { Remove(); }

    void Remove()
    {
        if (m_row != nullptr)
            std::exchange(m_row, nullptr)->Remove();
    }

private:
    Layout::ITableLayoutRow* m_row;
};
} // namespace Orvik::AppEngine
