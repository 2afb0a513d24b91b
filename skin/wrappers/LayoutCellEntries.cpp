/*
 * Publishes a layout cell's settings to the model as named objects that a skin can read, change or
 * trigger. Each public function describes a setting in a CParamEntryRow and hands it to the
 * publishing helpers with the cell's getter and setter. Single numbers go through PublishWritable,
 * one field of a size, point or offset through a wrapper that picks it out of the struct, and some
 * enumerations through an int adaptor. The rows record the cell's state at the time of the call,
 * while the wrappers work on the cell itself.
 */
#include "skin/wrappers/LayoutCellEntries.h"

#include "skin/wrappers/GeometryFields.h"
#include "skin/wrappers/PublishedEntry.h"
#include "skin/wrappers/TEnumProperty.h"

#include "skin/model/TActionWrapper.h"
#include "skin/parser/skinmodel/AddOwnedObject.h"

#include "gui/layout/CGroupLayoutCell.h"
#include "gui/layout/CLightWidgetLayoutCell.h"
#include "gui/layout/CWidgetLayoutCell.h"
#include "gui/layout/IGroupLayoutCell.h"
#include "gui/layout/ILayoutOptions.h"

#include "foundation/containers/IConstNamedAttributes.h"

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <limits>

namespace Orvik::AppEngine
{
namespace
{
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::kParamTypeBoolean;
using DataModel::Objects::kParamTypeInteger;
using Layout::ILayoutCell;

constexpr double kIntMin = std::numeric_limits<int>::min();
constexpr double kIntMax = std::numeric_limits<int>::max();

using SizeWrapper = DataModel::TCaptureValueSubStructWrapper<ILayoutCell, IConstParamInfo, CParamInfo,
                                                             Core::C2DSize, int, int>;
using PointWrapper = DataModel::TConstCaptureValueSubStructWrapper<ILayoutCell, IConstParamInfo, CParamInfo,
                                                                   Core::C2DPoint, int>;
using OffsetWrapper = DataModel::TCaptureValueSubStructWrapper<ILayoutCell, IConstParamInfo, CParamInfo,
                                                               Core::C2DVector, int, int>;

// Runs the steps in order until one fails.
bool Chain(std::initializer_list<std::function<bool()>> steps)
{
    // all_of stops at the first step that returns false, so later steps register nothing; an empty
    // list gives true. Entries registered by earlier steps stay, as nothing here withdraws them.
    return std::all_of(steps.begin(), steps.end(), [](const std::function<bool()>& step) { return step(); });
}

CParamEntryRow IntegerRow(const char* name, double min, double max, double current)
{
    CParamEntryRow row;
    row.name = name;
    row.type = kParamTypeInteger;
    row.min = min;
    row.max = max;
    row.defaultValue = current;
    row.format = "%.0f";
    row.attributes = EInfoAttributes::kParam;
    return row;
}

// Builds the row of a setting chosen from semicolon-separated texts. max has to agree with the
// list: three texts such as "left;center;right" go with 2.0, two with 1.0. A null name is allowed,
// since BuildEntryInfo then falls back to the entry's full name.
CParamEntryRow EnumRow(const char* name, int type, double max, double current, const char* texts)
{
    CParamEntryRow row;
    row.name = name;
    row.type = type;
    row.max = max;
    row.defaultValue = current;
    row.texts = texts;
    row.attributes = EInfoAttributes::kObject;
    return row;
}

// The element's attributes can set each bound separately; an absent one falls back to -100 or 100.
// With only max_h_margin given as 250, the margin runs from -100 to 250.
CParamEntryRow MarginRow(const CElementContext& context, const char* name, const char* minAttribute,
                         const char* maxAttribute, int current)
{
    const Containers::IConstNamedAttributes& attributes = context.GetAttributes();
    return IntegerRow(name, attributes.GetDouble(minAttribute, -100.0),
                      attributes.GetDouble(maxAttribute, 100.0), current);
}

// Publishes one field of a struct-valued property: getter yields the whole struct, while field and
// fieldSetter take one number out of it and put it back. changed is null for a property published
// without a change event. The callback captures by reference, so it is valid only until this call
// returns.
template <class Wrapper, class Getter, class Setter, class Field, class FieldSetter>
bool PublishField(const CElementContext& context, const char* property, const CParamEntryRow& row,
                  ILayoutCell& cell, Getter getter, Setter setter, Field field, FieldSetter fieldSetter,
                  Core::IEventProvider* changed)
{
    return PublishParamEntry(
        context, property, row, EEntryAccess::kWritable,
        [&] { return new Wrapper(&cell, getter, setter, field, fieldSetter, changed, nullptr); });
}

// The const wrapper takes a getter and a field reader but no setter, which makes the position
// read-only. The local copy serves only for the row's default; the wrapper reads through
// GetPosition.
bool PublishPosition(const CElementContext& context, const char* property, const char* name,
                     ILayoutCell& cell, int (*field)(const Core::C2DPoint*))
{
    const Core::C2DPoint position = cell.GetPosition();
    return PublishParamEntry(context, property, IntegerRow(name, kIntMin, kIntMax, field(&position)),
                             EEntryAccess::kReadOnly,
                             [&]
                             {
                                 return new PointWrapper(&cell, &ILayoutCell::GetPosition, field,
                                                         &cell.GetPositionChangedEvent(), nullptr);
                             });
}

// Registers with the model directly instead of through PublishParamEntry, so it has to test id and
// exposure itself.
bool PublishLayoutAction(const CElementContext& context, const char* property, ILayoutCell& cell,
                         void (ILayoutCell::*operation)())
{
    if (!context.HasId())
    {
        // Having nothing to publish counts as success; false would make Chain drop the steps that
        // follow.
        return true;
    }
    const std::string name = context.FullName(property);
    if (!context.IsExposed(name))
    {
        return true;
    }
    auto* action = new DataModel::Objects::TActionWrapper<ILayoutCell>(&cell, operation);
    return context.GetModel().RegisterObject(
        name.c_str(), static_cast<DataModel::Objects::IConstAction*>(action), context.GetExposure(), 1);
}

// An enumeration entry through an int adaptor that the model keeps.
template <class T, class E>
bool PublishEnum(const CElementContext& context, const char* property, const CParamEntryRow& row, T& object,
                 E (T::*getter)() const, void (T::*setter)(E), int last)
{
    // Tested before the adaptor is made, because AddOwnedObject hands it to the model at once:
    // without the test, an entry that the skin does not refer to would still leave an adaptor
    // there.
    if (!context.HasId() || !context.IsExposed(context.FullName(property)))
    {
        return true;
    }
    using Adaptor = TEnumProperty<T, E>;
    auto* adaptor = new Adaptor(object, getter, setter, last);
    // Ownership passes before publishing, so the adaptor has an owner even when PublishWritable
    // fails. The entry calls Get and Set on the adaptor, not on the object, and therefore needs it
    // alive.
    AddOwnedObject(context.GetModel(), adaptor);
    return PublishWritable(context, property, row, adaptor, &Adaptor::Get, &Adaptor::Set);
}

// Cell is the concrete class because the member pointers are taken from it. With the null name the
// entry is called by its full name.
template <class Cell> bool PublishWidgetVisible(const CElementContext& context, Cell& cell)
{
    CParamEntryRow row =
        EnumRow(nullptr, kParamTypeBoolean, 1.0, cell.IsWidgetVisible() ? 1.0 : 0.0, "Hide;Show");
    return PublishWritable(context, "visible", row, &cell, &Cell::IsWidgetVisible, &Cell::SetWidgetVisible);
}
} // namespace

bool PublishLayoutCellEntries(const CElementContext& context, Layout::IGroupLayoutCell& cell)
{
    // Entries are named after the element's id: an element without one has none.
    if (!context.HasId())
    {
        return true;
    }
    Layout::IGroupLayoutCell* group = &cell;
    // The size, position and offset wrappers are typed on ILayoutCell, so those steps reach the
    // cell through its base; margins and internal alignments need IGroupLayoutCell.
    ILayoutCell& plain = cell;
    const Core::C2DSize size = cell.GetSize();
    const Core::C2DSize minSize = cell.GetMinSize();
    const Core::C2DSize maxSize = cell.GetMaxSize();
    // A negative maximum means no upper limit and becomes the largest int, and a negative minimum
    // becomes 0. Limits of -1 and -1 give 0 to 2147483647, 20 and 300 stay as they are, and a
    // maximum of 0 stays 0.
    const auto sizeRow = [](const char* name, int minimum, int maximum, int current)
    { return IntegerRow(name, minimum > 0 ? minimum : 0, maximum < 0 ? kIntMax : maximum, current); };
    // The range starts at -1 rather than 0, so that it includes a negative value, which sizeRow
    // takes as no limit.
    const auto limitRow = [](const char* name, int current)
    { return IntegerRow(name, -1.0, kIntMax, current); };
    CParamEntryRow scaling;
    scaling.name = "Scaling";
    // The upper bound grows with the current value to keep the default inside the range: a scaling
    // of 150 gives a maximum of 150, one of 80 leaves it at 100.
    scaling.max = std::max(100.0, cell.GetScaling());
    scaling.defaultValue = cell.GetScaling();
    scaling.format = "%.2f";
    scaling.attributes = EInfoAttributes::kParam;
    // Width and height are fields of one size and share its changed event; the minimum and maximum
    // entries pass null instead.
    Core::IEventProvider* sizeChanged = &cell.GetSizeChangedEvent();
    // The steps capture the locals above by reference. This works because Chain runs them before
    // the statement ends; steps kept for later would refer to dead variables.
    return Chain({
        [&]
        {
            return PublishWritable(
                context, "h_margin",
                MarginRow(context, "H Margin", "min_h_margin", "max_h_margin", cell.GetHMargin()), group,
                &Layout::IGroupLayoutCell::GetHMargin, &Layout::IGroupLayoutCell::SetHMargin);
        },
        [&]
        {
            return PublishWritable(
                context, "v_margin",
                MarginRow(context, "V Margin", "min_v_margin", "max_v_margin", cell.GetVMargin()), group,
                &Layout::IGroupLayoutCell::GetVMargin, &Layout::IGroupLayoutCell::SetVMargin);
        },
        [&]
        {
            return PublishWritable(context, "internal_h_align",
                                   EnumRow("Internal H-Align", kParamTypeInteger, 2.0,
                                           cell.GetInternalHAlign(), "left;center;right"),
                                   group, &Layout::IGroupLayoutCell::GetInternalHAlign,
                                   &Layout::IGroupLayoutCell::SetInternalHAlign);
        },
        [&]
        {
            return PublishWritable(context, "internal_v_align",
                                   EnumRow("Internal V-Align", kParamTypeInteger, 2.0,
                                           cell.GetInternalVAlign(), "top;center;bottom"),
                                   group, &Layout::IGroupLayoutCell::GetInternalVAlign,
                                   &Layout::IGroupLayoutCell::SetInternalVAlign);
        },
        [&]
        {
            return PublishWritable(
                context, "display",
                EnumRow("Display", kParamTypeBoolean, 1.0, cell.IsDisplayed() ? 1.0 : 0.0, "false;true"),
                &plain, &ILayoutCell::IsDisplayed, &ILayoutCell::SetDisplayed);
        },
        [&]
        {
            return PublishWritable(context, "scaling", scaling, &plain, &ILayoutCell::GetScaling,
                                   &ILayoutCell::SetScaling);
        },
        [&]
        {
            // The width is read out of GetSize but written through SetFixedWidth. Its range comes
            // from the limits in force at publishing, and nothing here recomputes it when
            // min_width or max_width changes later.
            return PublishField<SizeWrapper>(context, "width",
                                             sizeRow("Width", minSize.width, maxSize.width, size.width),
                                             plain, &ILayoutCell::GetSize, &ILayoutCell::SetFixedWidth,
                                             &GetSizeWidth, &SetSizeWidth, sizeChanged);
        },
        [&]
        {
            return PublishField<SizeWrapper>(context, "height",
                                             sizeRow("Height", minSize.height, maxSize.height, size.height),
                                             plain, &ILayoutCell::GetSize, &ILayoutCell::SetFixedHeight,
                                             &GetSizeHeight, &SetSizeHeight, sizeChanged);
        },
        [&]
        {
            // The four limit entries read and write a whole size; only the field functions decide
            // whether its width or its height is meant, so they have to match the property name.
            return PublishField<SizeWrapper>(context, "min_width", limitRow("Min Width", minSize.width),
                                             plain, &ILayoutCell::GetMinSize, &ILayoutCell::SetMinSize,
                                             &GetSizeWidth, &SetSizeWidth, nullptr);
        },
        [&]
        {
            return PublishField<SizeWrapper>(context, "min_height", limitRow("Min Height", minSize.height),
                                             plain, &ILayoutCell::GetMinSize, &ILayoutCell::SetMinSize,
                                             &GetSizeHeight, &SetSizeHeight, nullptr);
        },
        [&]
        {
            return PublishField<SizeWrapper>(context, "max_width", limitRow("Max Width", maxSize.width),
                                             plain, &ILayoutCell::GetMaxSize, &ILayoutCell::SetMaxSize,
                                             &GetSizeWidth, &SetSizeWidth, nullptr);
        },
        [&]
        {
            return PublishField<SizeWrapper>(context, "max_height", limitRow("Max Height", maxSize.height),
                                             plain, &ILayoutCell::GetMaxSize, &ILayoutCell::SetMaxSize,
                                             &GetSizeHeight, &SetSizeHeight, nullptr);
        },
        [&] { return PublishPosition(context, "h_position", "H Position", plain, &GetPointX); },
        [&] { return PublishPosition(context, "v_position", "V Position", plain, &GetPointY); },
        [&]
        {
            // Offsets can be negative, hence the full int range. Their default is a fixed 0,
            // whereas the other rows of this function start from the current value.
            return PublishField<OffsetWrapper>(
                context, "h_offset", IntegerRow("Horizontal Offset", kIntMin, kIntMax, 0.0), plain,
                &ILayoutCell::GetOffset, &ILayoutCell::SetOffset, &GetVectorX, &SetVectorX, nullptr);
        },
        [&]
        {
            return PublishField<OffsetWrapper>(
                context, "v_offset", IntegerRow("Vertical Offset", kIntMin, kIntMax, 0.0), plain,
                &ILayoutCell::GetOffset, &ILayoutCell::SetOffset, &GetVectorY, &SetVectorY, nullptr);
        },
        [&] { return PublishLayoutAction(context, "BeginLayoutChange", plain, &ILayoutCell::BeginUpdate); },
        [&] { return PublishLayoutAction(context, "EndLayoutChange", plain, &ILayoutCell::EndUpdate); },
    });
}

// Only the orientation goes through PublishEnum and its adaptor; spacing and reflow are wrapped
// directly on the cell.
bool PublishGroupLayoutEntries(const CElementContext& context, Layout::CGroupLayoutCell& cell)
{
    // Entries are named after the element's id: an element without one has none.
    if (!context.HasId())
    {
        return true;
    }
    const Containers::IConstNamedAttributes& attributes = context.GetAttributes();
    return Chain({
        [&]
        {
            // The maximum 2.0, the three texts and kLayoutStacked, the last value given to the
            // adaptor, describe the same list and have to change together.
            return PublishEnum(
                context, "layout_type",
                EnumRow("Layout", kParamTypeInteger, 2.0, cell.GetOrientation(), "horizontal;vertical;stack"),
                cell, &Layout::CGroupLayoutCell::GetOrientation, &Layout::CGroupLayoutCell::SetOrientation,
                Layout::kLayoutStacked);
        },
        [&]
        {
            return PublishWritable(context, "spacing",
                                   IntegerRow("Spacing", attributes.GetDouble("min_spacing", -100.0),
                                              attributes.GetDouble("max_spacing", 100.0), cell.GetSpacing()),
                                   &cell, &Layout::CGroupLayoutCell::GetSpacing,
                                   &Layout::CGroupLayoutCell::SetSpacing);
        },
        [&]
        {
            return PublishWritable(
                context, "reflow",
                EnumRow("Reflow", kParamTypeBoolean, 1.0, cell.GetReflow() ? 1.0 : 0.0, "Off;On"), &cell,
                &Layout::CGroupLayoutCell::GetReflow, &Layout::CGroupLayoutCell::SetReflow);
        },
    });
}

bool PublishWidgetCellEntries(const CElementContext& context, GUI::CLightWidgetLayoutCell& cell)
{
    return PublishWidgetVisible(context, cell);
}

bool PublishWidgetCellEntries(const CElementContext& context, GUI::CWidgetLayoutCell& cell)
{
    return PublishWidgetVisible(context, cell);
}

// Both alignments use adaptors over the options object, bounded by the last horizontal and the
// last vertical value of Core::Align, while flex is wrapped directly. A failed h_align keeps
// v_align and flex from being tried.
bool PublishLayoutOptionsEntries(const CElementContext& context, Layout::ILayoutOptions& options)
{
    // Entries are named after the element's id: an element without one has none.
    if (!context.HasId())
    {
        return true;
    }
    CParamEntryRow flex;
    flex.name = "Flex";
    flex.max = 100.0;
    flex.defaultValue = options.GetFlex();
    flex.format = "%.0f";
    flex.attributes = EInfoAttributes::kParam;
    return Chain({
        [&]
        {
            return PublishEnum(
                context, "h_align",
                EnumRow("H Align", kParamTypeInteger, 2.0, options.GetHAlign(), "left;center;right"), options,
                &Layout::ILayoutOptions::GetHAlign, &Layout::ILayoutOptions::SetHAlign, Core::Align::kRight);
        },
        [&]
        {
            return PublishEnum(
                context, "v_align",
                EnumRow("V Align", kParamTypeInteger, 2.0, options.GetVAlign(), "top;center;bottom"), options,
                &Layout::ILayoutOptions::GetVAlign, &Layout::ILayoutOptions::SetVAlign, Core::Align::kBottom);
        },
        [&]
        {
            return PublishWritable(context, "flex", flex, &options, &Layout::ILayoutOptions::GetFlex,
                                   &Layout::ILayoutOptions::SetFlex);
        },
    });
}
} // namespace Orvik::AppEngine
