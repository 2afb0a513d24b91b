/*
 * Turns the layout attributes of skin elements into layout cells and keeps the stack of containers
 * that decides where the next cell goes. A cell is built from its element's attributes, given
 * alignment, scaling and size limits, and then added to the current container, which applies its
 * placement options. The element's properties are published along the way. Every push needs one
 * pop from the element's end, even after a failed step, or later siblings would land in the wrong
 * container. Open tables have a separate stack.
 */
#include "skin/ui/CSkinUIElementsHandler.h"

#include "skin/ui/CSkinOwnedLayoutCell.h"
#include "skin/ui/ISkinUI.h"
#include "skin/ui/LayoutNumbers.h"

#include "foundation/containers/IConstNamedAttributes.h"
#include "foundation/core/Align.h"
#include "foundation/core/TCommand.h"
#include "foundation/core/TextUtilities.h"
#include "gui/ILightWidget.h"
#include "gui/IWidget.h"
#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/CLayoutOptions.h"
#include "gui/layout/CLightWidgetLayoutCell.h"
#include "gui/layout/CTableLayoutCell.h"
#include "gui/layout/CWidgetLayoutCell.h"
#include "gui/layout/ELayoutType.h"
#include "skin/parser/CSkinParser.h"
#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/LayoutCellEntries.h"

#include <cmath>
#include <cstring>

namespace Orvik::AppEngine
{
namespace
{
// Any text other than "left" or "right", "center" included, gives the fallback, so the caller
// decides what an unknown or absent value means.
int ReadHAlign(const Containers::IConstNamedAttributes& attributes, const char* name, int fallback)
{
    if (attributes.Equals(name, "left"))
        return Core::Align::kLeft;
    if (attributes.Equals(name, "right"))
        return Core::Align::kRight;
    return fallback;
}

int ReadVAlign(const Containers::IConstNamedAttributes& attributes, const char* name, int fallback)
{
    if (attributes.Equals(name, "top"))
        return Core::Align::kTop;
    if (attributes.Equals(name, "bottom"))
        return Core::Align::kBottom;
    return fallback;
}

// A fraction of the parent from a text ending in "%" with a number at its
// start, bounded to the whole parent.
bool ReadPercentage(const Containers::IConstNamedAttributes& attributes, const char* name, float& fraction)
{
    const char* text = attributes.GetValue(name);
    if (CoreUtilities::IsNullOrEmpty(text) || text[std::strlen(text) - 1] != '%')
        return false;
    double number = 0.0;
    if (CoreUtilities::ParseDouble(text, number) <= 0 || !std::isfinite(number))
        return false;
    // "35%" gives 0.35, "150%" is cut to 1 and "-20%" is raised to 0.
    fraction = std::clamp(static_cast<float>(number) * 0.01f, 0.0f, 1.0f);
    return true;
}

// An absent or unknown type gives a column.
Layout::ELayoutType ReadLayoutType(const Containers::IConstNamedAttributes& attributes)
{
    if (attributes.Equals("layout_type", "row"))
        return Layout::kLayoutRow;
    if (attributes.Equals("layout_type", "layer_stack"))
        return Layout::kLayoutStacked;
    return Layout::kLayoutColumn;
}

// Device pixels as skin pixels at the scale, half away from zero; 0 at a
// scale that is not positive.
int ToSkinPixels(int pixels, double scale)
{
    // Written as a negation so that a NaN scale is caught too, before the division.
    if (!(scale > 0.0))
        return 0;
    // 100 device pixels at scale 1.5 are 66.67 and become 67; 15 at scale 2 are 7.5 and become 8.
    return ToLayoutPixels(std::round(pixels / scale), 0, 0);
}

// Not placed: the layout only sizes the widget, which stays where its owner
// put it. A light widget is always placed in its parent.
void PrepareCell(GUI::CWidgetLayoutCell& cell, bool placeWidget)
{
    cell.SetMoveWidget(placeWidget);
}
// The empty overload lets CreateWidgetCell make the same call for both cell types.
void PrepareCell(GUI::CLightWidgetLayoutCell&, bool) {}

float ReadFlex(const Containers::IConstNamedAttributes& attributes)
{
    // Negative and non-finite values count as no flex. The cap of 1e6 is applied before the value
    // is narrowed to float.
    const double flex = attributes.GetDouble("flex", 0.0);
    return std::isfinite(flex) && flex > 0.0 ? static_cast<float>(std::min(flex, 1e6)) : 0.0f;
}
} // namespace

bool CSkinUIElementsHandler::CreateGroupLayout(const Containers::IConstNamedAttributes& attributes,
                                               int orientation)
{
    // Must come first: it sets the element's scaling, which the pixel scale used for publishing
    // depends on until the push hands it to the cell.
    OpenElementContext(attributes, false);
    const int width = ToLayoutPixels(attributes.GetDoubleStrict("width", 0.0), 0, 0);
    const int height = ToLayoutPixels(attributes.GetDoubleStrict("height", 0.0), 0, 0);
    // The common margin is the fallback for both directions: "margin" 8 with "h_margin" 2 gives 2
    // horizontally and 8 vertically.
    const int margin = ReadLayoutPixels(attributes, "margin", 0, 0);
    auto* cell = new Layout::CGroupLayoutCell(
        width, height, ReadLayoutPixels(attributes, "h_margin", margin, 0),
        ReadLayoutPixels(attributes, "v_margin", margin, 0), ReadLayoutPixels(attributes, "spacing", 0, 0),
        static_cast<Layout::ELayoutType>(orientation));
    // The result is kept, not returned at once, so that a failed cell is still pushed: the push
    // settles its ownership and matches the pop at the element's end.
    const bool applied = ApplyGroupLayoutAttributes(*cell, attributes);
    // Only an absent or empty text makes the width automatic; "0" and "50%" both turn that off.
    cell->SetAutoWidth(CoreUtilities::IsNullOrEmpty(attributes.GetValue("width")));
    cell->SetAutoHeight(CoreUtilities::IsNullOrEmpty(attributes.GetValue("height")));
    const bool pushed = PushLayoutContainer(cell, attributes);
    return applied && pushed;
}

// Serves group cells and widget cells alike. A failure in the common attributes does not stop the
// setters here, only the publishing of the group's entries.
bool CSkinUIElementsHandler::ApplyGroupLayoutAttributes(Layout::CGroupLayoutCell& cell,
                                                        const Containers::IConstNamedAttributes& attributes)
{
    bool result = ApplyLayoutCellAttributes(cell, attributes);
    if (attributes.IsTrue("reflow"))
        cell.SetReflow(true);
    if (attributes.IsTrue("flip"))
        cell.SetFlip(true);
    const double spacingFlex = attributes.GetDouble("spacing_flex", 0.0);
    cell.SetSpacingFlex(std::isfinite(spacingFlex) && spacingFlex > 0.0 ? std::min(spacingFlex, 1e6) : 0.0);
    if (result)
        result = PublishGroupLayoutEntries(MakeElementContext(attributes), cell);
    return result;
}

// Must run before the cell is pushed: SetScaling overwrites the cell's scaling, which the push
// multiplies by the host's factor for a top-level cell.
bool CSkinUIElementsHandler::ApplyLayoutCellAttributes(Layout::IGroupLayoutCell& cell,
                                                       const Containers::IConstNamedAttributes& attributes)
{
    cell.SetInternalAlignment(ReadHAlign(attributes, "internal_h_align", Core::Align::kHCenter),
                              ReadVAlign(attributes, "internal_v_align", Core::Align::kVCenter));
    cell.SetDisplayed(!attributes.IsFalse("display"));
    // Offsets may be negative, hence the lower bound of minus the maximum instead of 0.
    cell.SetOffset(Core::C2DVector(ReadLayoutPixels(attributes, "h_offset", 0, -kMaxLayoutPixels),
                                   ReadLayoutPixels(attributes, "v_offset", 0, -kMaxLayoutPixels)));
    double scaling = 1.0;
    // A value the parser rejects fails the element, while one that is read but is zero, negative
    // or not finite is replaced by 1 without failing.
    const bool valid = m_parser.GetNumberAttribute(attributes, "scaling", scaling);
    cell.SetScaling(valid && std::isfinite(scaling) && scaling > 0.0 ? scaling : 1.0);
    // An absent limit is passed as -1, which keeps it distinct from a limit of 0.
    cell.SetMinSize(Core::C2DSize(ReadLayoutPixels(attributes, "min_width", -1, -1),
                                  ReadLayoutPixels(attributes, "min_height", -1, -1)));
    cell.SetMaxSize(Core::C2DSize(ReadLayoutPixels(attributes, "max_width", -1, -1),
                                  ReadLayoutPixels(attributes, "max_height", -1, -1)));
    return valid && PublishLayoutCellEntries(MakeElementContext(attributes), cell);
}

// Builds the cell for either kind of widget. A null result means that some step failed, but the
// cell has been pushed all the same, so the element's end must still pop it.
template <class Cell, class Widget>
Cell* CSkinUIElementsHandler::CreateWidgetCell(Widget& widget,
                                               const Containers::IConstNamedAttributes& attributes,
                                               const CCellFlags& flags, bool placeWidget)
{
    const int margin = ReadLayoutPixels(attributes, "margin", 0, 0);
    auto* cell = new Cell(&widget, ReadLayoutPixels(attributes, "h_margin", margin, 0),
                          ReadLayoutPixels(attributes, "v_margin", margin, 0),
                          ReadLayoutPixels(attributes, "spacing", 0, 0), ReadLayoutType(attributes));
    if (flags.autoSize)
    {
        // -1 stands for an absent value, so a width written as -1 is automatic too. Without
        // autoSize the cell keeps its own default.
        cell->SetAutoWidth(attributes.GetDoubleStrict("width", -1.0) == -1.0);
        cell->SetAutoHeight(attributes.GetDoubleStrict("height", -1.0) == -1.0);
    }
    // The widget was sized at the pixel scale: the cell keeps skin pixels.
    const double scale = GetPixelScale();
    // The scale is read before the push, which changes the current container and resets the
    // element's scaling. A widget 150 device pixels wide at scale 1.5 gets a base width of 100.
    const Core::C2DSize size = widget.GetSize();
    if (flags.baseWidth)
        cell->SetBaseWidth(ToSkinPixels(size.width, scale));
    if (flags.baseHeight)
        cell->SetBaseHeight(ToSkinPixels(size.height, scale));
    cell->SetResizeMode(attributes.IsTrue("enable_resize"));
    PrepareCell(*cell, placeWidget);
    bool result = ApplyGroupLayoutAttributes(*cell, attributes);
    // The push stands on the left of the && so that it runs even when the attributes failed.
    result = PushLayoutContainer(cell, attributes) && result;
    if (result)
        result = PublishWidgetCellEntries(MakeElementContext(attributes), *cell);
    return result ? cell : nullptr;
}

GUI::CLightWidgetLayoutCell* CSkinUIElementsHandler::CreateLightWidgetLayoutCell(
    GUI::ILightWidget& widget, const Containers::IConstNamedAttributes& attributes, const CCellFlags& flags)
{
    return CreateWidgetCell<GUI::CLightWidgetLayoutCell>(widget, attributes, flags, true);
}

GUI::CWidgetLayoutCell*
CSkinUIElementsHandler::CreateWidgetLayoutCell(GUI::IWidget& widget,
                                               const Containers::IConstNamedAttributes& attributes,
                                               const CCellFlags& flags, bool placeWidget)
{
    return CreateWidgetCell<GUI::CWidgetLayoutCell>(widget, attributes, flags, placeWidget);
}

// Places the cell, settles who owns it and makes it the current container. Without a container the
// placement options are not read, so "h_align" or "flex" have no effect on a top-level cell.
bool CSkinUIElementsHandler::PushLayoutContainer(Layout::IGroupLayoutCell* cell,
                                                 const Containers::IConstNamedAttributes& attributes)
{
    Layout::IGroupLayoutCell* container = GetCurrentContainer();
    // Taken before the push, since the stack is no longer empty afterwards.
    const bool toRoot = m_containers.empty() && container != nullptr;
    bool result = true;
    bool placed = false;
    if (cell != nullptr && container != nullptr)
    {
        // The skin owns what it adds to the root container; a nested cell
        // belongs to its container.
        Layout::ILayoutOptions* options = container->AddCell(cell, Layout::CLayoutOptions(), toRoot ? 0 : 1);
        // Null options mean that the container did not take the cell; ApplyLayoutOptions accepts
        // them and reports success.
        placed = options != nullptr;
        result = ApplyLayoutOptions(options, attributes);
    }
    // The host owns the cell in every case except one: a nested container that took it.
    if (cell != nullptr && (toRoot || !placed))
        m_host.AddOwnedObject(new CSkinOwnedLayoutCell(cell));
    if (cell != nullptr && toRoot && placed)
    {
        m_rootContainerCells.push_back(cell);
        // A disconnected skin (a collection item that is removed) leaves the
        // enclosing layout at once, though its cells live until it is deleted.
        m_host.AddDisconnectCommand(
            new Core::TCommand<Layout::ILayoutCell>(cell, &Layout::ILayoutCell::DetachFromParent));
    }
    if (cell != nullptr && container == nullptr)
    {
        // Multiplied, not replaced, so the element's own scaling survives: 1.5 under a host factor
        // of 2 becomes 3.
        cell->SetScaling(cell->GetScaling() * m_host.GetScaleFactor());
        m_topLevelCells.push_back(cell);
    }
    // Pushed whatever the result was, so that the stack depth always matches the pop that follows.
    m_containers.push_back(cell);
    // The element's scaling is the cell's now, which the pixel scale of
    // what follows reads through the container.
    if (cell != nullptr)
        m_scaling = 1.0;
    return result;
}

void CSkinUIElementsHandler::PopLayoutContainer()
{
    // An extra pop on an empty stack is ignored. The cell itself is not deleted, as its container
    // or the host owns it.
    if (!m_containers.empty())
        m_containers.pop_back();
}

bool CSkinUIElementsHandler::ApplyLayoutOptions(Layout::ILayoutOptions* options,
                                                const Containers::IConstNamedAttributes& attributes)
{
    if (options == nullptr)
        return true;
    // The current alignment is the fallback, so an absent or unknown value leaves it as it is.
    options->SetHAlign(
        static_cast<Core::Align::EHAlign>(ReadHAlign(attributes, "h_align", options->GetHAlign())));
    options->SetVAlign(
        static_cast<Core::Align::EVAlign>(ReadVAlign(attributes, "v_align", options->GetVAlign())));
    // Set only when the attribute is present, so that an absent position is not turned into an
    // explicit 0.
    if (attributes.GetValue("h_position") != nullptr)
        options->SetHPosition(ReadLayoutPixels(attributes, "h_position", 0, -kMaxLayoutPixels));
    if (attributes.GetValue("v_position") != nullptr)
        options->SetVPosition(ReadLayoutPixels(attributes, "v_position", 0, -kMaxLayoutPixels));
    float fraction = 0.0f;
    // Only a percentage sets a relative size: "50%" gives 0.5, while "200" leaves the options
    // untouched here and counts as a pixel size elsewhere.
    if (ReadPercentage(attributes, "width", fraction))
        options->SetRelativeWidth(fraction);
    if (ReadPercentage(attributes, "height", fraction))
        options->SetRelativeHeight(fraction);
    // Set even when the attribute is absent, which then gives a flex of 0.
    options->SetFlex(ReadFlex(attributes));
    return PublishLayoutOptionsEntries(MakeElementContext(attributes), *options);
}

// The pixel scale is the one at the moment of the call: before the push it includes the element's
// own scaling directly, afterwards through the pushed cell.
CElementContext
CSkinUIElementsHandler::MakeElementContext(const Containers::IConstNamedAttributes& attributes)
{
    return CElementContext(m_host.GetModel(), m_modelFactory.GetReferencedIds(), m_modelFactory, attributes,
                           GetPixelScale());
}

Layout::IGroupLayoutCell* CSkinUIElementsHandler::GetCurrentContainer() const
{
    // Only an empty stack falls back to the root container. A null entry on top is returned as
    // null, and a cell pushed onto it becomes a top-level cell.
    return m_containers.empty() ? m_baseState.rootContainer : m_containers.back();
}

void CSkinUIElementsHandler::PushOpenTable(Layout::CTableLayoutCell* table)
{
    m_openTables.push_back(table);
}

void CSkinUIElementsHandler::PopOpenTable()
{
    if (!m_openTables.empty())
        m_openTables.pop_back();
}

Layout::CTableLayoutCell* CSkinUIElementsHandler::GetCurrentTable() const
{
    // Unlike the container lookup this has no fallback; the table for rows outside any TABLE comes
    // from GetDefaultTable.
    return m_openTables.empty() ? nullptr : m_openTables.back();
}

Layout::CTableLayoutCell* CSkinUIElementsHandler::GetDefaultTable() const
{
    // The base state's explicit table wins over the root container. The cast gives null both for a
    // root container that is no table and for none at all.
    return m_baseState.table != nullptr ? m_baseState.table
                                        : dynamic_cast<Layout::CTableLayoutCell*>(m_baseState.rootContainer);
}
} // namespace Orvik::AppEngine
