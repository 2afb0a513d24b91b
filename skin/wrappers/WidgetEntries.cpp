/*
 * Publishes focus, opacity, mouse-over and drag-and-drop state of GUI objects to the skin model,
 * under names formed from the element's id and a property. Small row builders describe the value,
 * and the shared publish templates wrap the object's getter, plus a setter for writable entries,
 * and register the result. An element without an id, or a name the skin does not refer to, creates
 * no entry and still counts as success.
 */
#include "skin/wrappers/WidgetEntries.h"

#include "skin/model/CSkinModelFactory.h"

#include "gui/IObject.h"
#include "gui/IWidgetBase.h"
#include "gui/dragdrop/CDragDropSourceBase.h"
#include "gui/dragdrop/CDragDropTargetBase.h"

namespace Orvik::AppEngine
{
namespace
{
using DataModel::Objects::kParamTypeBoolean;
using DataModel::Objects::kParamTypeInteger;

CParamEntryRow FlagRow(bool current, EInfoAttributes attributes)
{
    CParamEntryRow row;
    row.type = kParamTypeBoolean;
    row.max = 1.0;
    // With min left at 0, the range is 0 to 1; a current value of true gives the default 1.0.
    row.defaultValue = current ? 1.0 : 0.0;
    row.attributes = attributes;
    return row;
}

CParamEntryRow OperationRow()
{
    CParamEntryRow row;
    row.type = kParamTypeInteger;
    // Min and default stay at the row's initial 0, so the described range is 0 to 4.
    row.max = 4.0;
    return row;
}
} // namespace

bool PublishFocus(const CElementContext& context, GUI::IObject& object)
{
    // The described default is 0 even if the object has focus at this moment.
    return PublishWritable(context, "focus", FlagRow(false, EInfoAttributes::kObject), &object,
                           &GUI::IObject::HasFocus, &GUI::IObject::SetFocus, &object.GetFocusChangedEvent());
}

bool PublishOpacity(const CElementContext& context, GUI::IObject& object)
{
    CParamEntryRow row;
    row.max = 1.0;
    // The opacity held at publishing time becomes the default, unless the element's attributes
    // override it.
    row.defaultValue = object.GetOpacity();
    row.attributes = EInfoAttributes::kObject;
    return PublishWritable(context, "opacity", row, &object, &GUI::IObject::GetOpacity,
                           &GUI::IObject::SetOpacity, &object.GetOpacityChangedEvent());
}

bool PublishMouseOver(const CElementContext& context, GUI::IWidgetBase& widget)
{
    return PublishReadOnly(context, "mouse_over", FlagRow(false, EInfoAttributes::kNone), &widget,
                           &GUI::IWidgetBase::IsMouseOver, &widget.GetMouseLeaveEvent());
}

bool PublishEvent(const CElementContext& context, const std::string& property, Core::IEventProvider& event)
{
    if (!context.HasId())
    {
        return true;
    }
    const std::string name = context.FullName(property);
    // An unreferenced name short-circuits to true, so the model is asked only for names in use.
    return !context.IsExposed(name) ||
           context.GetModel().RegisterEventProvider(name.c_str(), &event, context.GetExposure(), false);
}

bool PublishDragSourceEntries(const CElementContext& context, GUI::CDragDropSourceBase& source)
{
    if (!context.HasId())
    {
        return true;
    }
    context.GetFactory().SetupEnabledAttribute(source, context.GetAttributes(), "drag_");
    const bool dragging =
        PublishReadOnly(context, "dragging", FlagRow(false, EInfoAttributes::kNone), &source,
                        &GUI::CDragDropSourceBase::IsDragging, &source.GetDraggingChangedEvent());
    // This call stands left of && so that it runs even when "dragging" failed.
    return PublishReadOnly(context, "drag_operation", OperationRow(), &source,
                           &GUI::CDragDropSourceBase::GetOperation, &source.GetOperationChangedEvent()) &&
           dragging;
}

bool PublishDropTargetEntries(const CElementContext& context, GUI::CDragDropTargetBase& target)
{
    if (!context.HasId())
    {
        return true;
    }
    context.GetFactory().SetupEnabledAttribute(target, context.GetAttributes(), "drop_");
    bool result = PublishReadOnly(context, "dropping", FlagRow(false, EInfoAttributes::kNone), &target,
                                  &GUI::CDragDropTargetBase::IsHovering, &target.GetHoveringChangedEvent());
    result = PublishReadOnly(context, "drop_operation", OperationRow(), &target,
                             &GUI::CDragDropTargetBase::GetOperation, &target.GetOperationChangedEvent()) &&
             result;
    // The event is also tried after earlier failures, which result carries into the return value.
    return PublishEvent(context, "dropped", target.GetDroppedEvent()) && result;
}
} // namespace Orvik::AppEngine
