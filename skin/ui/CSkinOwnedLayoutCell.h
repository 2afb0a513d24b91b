#pragma once

#include "foundation/core/IDestroy.h"
#include "gui/layout/ILayoutCell.h"

#include <memory>

namespace Orvik::AppEngine
{
// A top-level layout cell that the skin deletes when it clears: it leaves its
// parent first, which may outlive the skin.
class CSkinOwnedLayoutCell : public Core::IDestroy
{
public:
    explicit CSkinOwnedLayoutCell(Layout::ILayoutCell* cell) : m_cell(cell) {}
    CSkinOwnedLayoutCell(const CSkinOwnedLayoutCell&) = delete;
    CSkinOwnedLayoutCell& operator=(const CSkinOwnedLayoutCell&) = delete;
    ~CSkinOwnedLayoutCell() override { m_cell->DetachFromParent(); }

private:
    std::unique_ptr<Layout::ILayoutCell> m_cell;
};
} // namespace Orvik::AppEngine
