/*
 * Builds the layout cells of a skin while its elements are parsed. A start handler pushes a cell
 * as the current layout container and the matching end handler pops it, so nested elements become
 * nested cells. Tables are also pushed as open tables, which is how a row element finds the table
 * it belongs to. Starts and ends must therefore stay paired and properly nested.
 */
#include "skin/ui/LayoutElements.h"

#include "skin/ui/CSkinOwnedTableRow.h"
#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/CSkinUITagTable.h"
#include "skin/ui/ISkinUI.h"
#include "skin/ui/LayoutNumbers.h"

#include "foundation/containers/INamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "foundation/core/TCommand.h"
#include "foundation/core/TextUtilities.h"
#include "gui/layout/CTableLayoutCell.h"
#include "gui/layout/ELayoutType.h"

#include <cmath>
#include <cstring>

namespace Orvik::AppEngine
{
namespace
{
// Any word other than these two gives a column.
int ReadOrientation(const Containers::IConstNamedAttributes& attributes)
{
    if (attributes.Equals("layout_type", "row"))
        return Layout::kLayoutRow;
    if (attributes.Equals("layout_type", "layer_stack"))
        return Layout::kLayoutStacked;
    return Layout::kLayoutColumn;
}

// The orientation is captured by value because the returned handler is stored in the tag table and
// runs long after this call.
CSkinUITagTable::Start GroupStart(int orientation)
{
    return [orientation](CSkinUIElementsHandler& handler, Containers::INamedAttributes& attributes)
    { return handler.CreateGroupLayout(attributes, orientation); };
}

bool OnCellStart(CSkinUIElementsHandler& handler, Containers::INamedAttributes& attributes)
{
    return handler.CreateGroupLayout(attributes, ReadOrientation(attributes));
}

bool OnGroupEnd(CSkinUIElementsHandler& handler)
{
    handler.PopLayoutContainer();
    handler.PopGraphicsState();
    return true;
}

bool OnTableStart(CSkinUIElementsHandler& handler, Containers::INamedAttributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    const int margin = ReadLayoutPixels(attributes, "margin", 0, 0);
    const int spacing = ReadLayoutPixels(attributes, "spacing", 0, 0);
    // Here -1 marks a missing value, so an explicit 0 still counts. With spacing 4 and h_spacing
    // 10, columns are 10 apart and rows 4; the margins fall back to "margin" in the same way.
    const int hSpacing = ReadLayoutPixels(attributes, "h_spacing", -1, -1);
    const int vSpacing = ReadLayoutPixels(attributes, "v_spacing", -1, -1);
    auto* table =
        new Layout::CTableLayoutCell(0, 0, ReadLayoutPixels(attributes, "h_margin", margin, 0),
                                     ReadLayoutPixels(attributes, "v_margin", margin, 0),
                                     hSpacing < 0 ? spacing : hSpacing, vSpacing < 0 ? spacing : vSpacing);
    // Makes this the table that the following row elements are added to, until the end handler
    // pops it.
    handler.PushOpenTable(table);
    handler.ApplyLayoutCellAttributes(*table, attributes);
    // A side that is missing or negative reads as -1 and is sized automatically, whereas 0 is a
    // fixed size.
    const int width = ReadLayoutPixels(attributes, "width", -1, -1);
    const int height = ReadLayoutPixels(attributes, "height", -1, -1);
    table->SetAutoWidth(width < 0);
    table->SetAutoHeight(height < 0);
    table->SetBaseSize(Core::C2DSize(width, height));
    return handler.PushLayoutContainer(table, attributes);
}

bool OnTableEnd(CSkinUIElementsHandler& handler)
{
    handler.PopOpenTable();
    return OnGroupEnd(handler);
}

// The row height: a percentage of the table, else pixels read from the start
// of the text.
void ReadRowHeight(const Containers::IConstNamedAttributes& attributes,
                   Layout::CTableLayoutCell::CRowOptions& row)
{
    const char* text = attributes.GetValue("height");
    if (CoreUtilities::IsNullOrEmpty(text))
        return;
    // The last character exists because empty text has already returned. "25%" gives 0.25 and
    // "150%" is capped at 1; a percentage that does not parse leaves the row's defaults.
    if (text[std::strlen(text) - 1] == '%')
    {
        double number = 0.0;
        if (CoreUtilities::ParseDouble(text, number) > 0 && std::isfinite(number))
            row.relativeHeight = std::clamp(static_cast<float>(number) * 0.01f, 0.0f, 1.0f);
        return;
    }
    row.height = ReadLayoutPixels(attributes, "height", -1, -1);
}

bool OnTableRowStart(CSkinUIElementsHandler& handler, Containers::INamedAttributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    // A row outside any open table goes to the handler's default table, and fails only when there
    // is none either.
    Layout::CTableLayoutCell* table = handler.GetCurrentTable();
    const bool toDefault = table == nullptr;
    if (toDefault)
        table = handler.GetDefaultTable();
    if (table == nullptr)
    {
        if (handler.GetMessageLog() != nullptr)
            handler.GetMessageLog()->Log(Core::IMessageLog::ErrorLevel,
                                         "Cannot TABLE_ROW element outside a TABLE element.", 0);
        return false;
    }
    Layout::CTableLayoutCell::CRowOptions row;
    ReadRowHeight(attributes, row);
    // Negative, infinite and NaN factors become 0, and large ones are capped: 2.5 stays 2.5, 5e7
    // becomes 1e6.
    const double flex = attributes.GetDouble("flex", 0.0);
    row.flex = std::isfinite(flex) && flex > 0.0 ? std::min(flex, 1e6) : 0.0;
    Layout::ITableLayoutRow* added = table->AddRow(row);
    // A row in the default table needs its own removal, so a wrapper owned by the host is paired
    // with a command that calls Remove when the skin disconnects. Rows of an open TABLE get
    // neither.
    if (toDefault)
    {
        auto* owned = new CSkinOwnedTableRow(added);
        handler.GetHost().AddOwnedObject(owned);
        handler.GetHost().AddDisconnectCommand(
            new Core::TCommand<CSkinOwnedTableRow>(owned, &CSkinOwnedTableRow::Remove));
    }
    return true;
}

bool OnTableRowEnd(CSkinUIElementsHandler& handler)
{
    handler.PopGraphicsState();
    return true;
}
} // namespace

// Each start is registered with the end that undoes it: TABLE also pops its open table, and
// TABLE_ROW pops no container because its start pushes none. CELL is the one group that reads its
// direction from an attribute.
void RegisterLayoutElements(CSkinUITagTable& table)
{
    table.SetParseHandlers("COLUMN", GroupStart(Layout::kLayoutColumn), &OnGroupEnd);
    table.SetParseHandlers("ROW", GroupStart(Layout::kLayoutRow), &OnGroupEnd);
    table.SetParseHandlers("CELL", &OnCellStart, &OnGroupEnd);
    table.SetParseHandlers("LAYER_STACK", GroupStart(Layout::kLayoutStacked), &OnGroupEnd);
    table.SetParseHandlers("TABLE", &OnTableStart, &OnTableEnd);
    table.SetParseHandlers("TABLE_ROW", &OnTableRowStart, &OnTableRowEnd);
}
} // namespace Orvik::AppEngine
