#pragma once

namespace Orvik::GUI
{
class CLightWidgetLayoutCell;
class CWidgetLayoutCell;
} // namespace Orvik::GUI

namespace Orvik::Layout
{
class CGroupLayoutCell;
class IGroupLayoutCell;
class ILayoutOptions;
} // namespace Orvik::Layout

namespace Orvik::AppEngine
{
class CElementContext;

// The published settings of a layout element's cell, each catalogue in its
// rows' order; the first failure ends a catalogue. Every entry exists only
// when the skin refers to it; an element without id publishes nothing.
// The cell's own settings: margins, internal alignments, display, scaling,
// sizes and their limits, positions, offsets and the layout-change actions.
bool PublishLayoutCellEntries(const CElementContext& context, Layout::IGroupLayoutCell& cell);
// A group's orientation, spacing and reflow.
bool PublishGroupLayoutEntries(const CElementContext& context, Layout::CGroupLayoutCell& cell);
// The requested visibility of a widget's cell.
bool PublishWidgetCellEntries(const CElementContext& context, GUI::CLightWidgetLayoutCell& cell);
bool PublishWidgetCellEntries(const CElementContext& context, GUI::CWidgetLayoutCell& cell);
// Alignment and flex of the cell inside its parent (the options the parent
// keeps for it).
bool PublishLayoutOptionsEntries(const CElementContext& context, Layout::ILayoutOptions& options);
} // namespace Orvik::AppEngine
