#pragma once

namespace Orvik::AppEngine
{
class CSkinUITagTable;

// COLUMN, ROW, LAYER_STACK, CELL, TABLE and TABLE_ROW: layout cells that
// nest into the cell of the enclosing layout element.
void RegisterLayoutElements(CSkinUITagTable& table);
} // namespace Orvik::AppEngine
