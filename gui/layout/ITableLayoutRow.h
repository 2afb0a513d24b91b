#pragma once

namespace Orvik::Layout
{
// A row of a table layout.
class ITableLayoutRow
{
public:
    // Takes the row out of its table and deletes it with its owned cells.
    virtual void Remove() = 0;
    virtual ~ITableLayoutRow() = default;
};
} // namespace Orvik::Layout
