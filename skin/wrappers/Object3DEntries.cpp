/*
 * Publishes the adjustable values of 3D objects and of the OpenGL view that shows them, together
 * with the view's driver texts. The view's numbers come from one table, which a single loop turns
 * into rows and writable entries; the texts follow as read-only strings. A failure does not end
 * the work: each call stands to the left of "&& result", so it runs regardless and the failure is
 * only remembered for the return value.
 */
#include "skin/wrappers/Object3DEntries.h"

#include "skin/model/CSkinModelFactory.h"

#include "graphics/opengl/COpenGLWidget.h"
#include "graphics/opengl/I3DObject.h"

namespace Orvik::AppEngine
{
namespace
{
using GUI::OpenGL::COpenGLWidget;

// Sets just the range, default and attribute mode. Name, type, texts and format keep the defaults
// of CParamEntryRow.
CParamEntryRow RealRow(double min, double max, double current, EInfoAttributes attributes)
{
    CParamEntryRow row;
    row.min = min;
    row.max = max;
    row.defaultValue = current;
    row.attributes = attributes;
    return row;
}

// One line of the table in PublishViewEntries. changed also serves as a marker: null means a plain
// ratio, anything else a transform value, which gets the view's capture and can become persistent.
struct ViewValue
{
    const char* property;
    float (COpenGLWidget::*getter)() const;
    void (COpenGLWidget::*setter)(float);
    Core::IEventProvider& (COpenGLWidget::*changed)();
    double min;
    double max;
    EInfoAttributes attributes;
};

// The getter belongs to the base class COpenGLWidgetBase; its member pointer converts implicitly
// to one of COpenGLWidget, on which the wrapper is typed.
bool PublishViewText(const CElementContext& context, const char* property, COpenGLWidget& view,
                     const char* (GUI::OpenGL::COpenGLWidgetBase::*getter)() const)
{
    return PublishStringEntry(
        context, property, nullptr, false, EEntryAccess::kReadOnly,
        [&]
        {
            return new DataModel::TConstCaptureValueWrapper<COpenGLWidget,
                                                            DataModel::Objects::IConstStringInfo,
                                                            DataModel::Objects::CStringInfo, const char*>(
                &view, getter, nullptr, nullptr);
        });
}
} // namespace

bool Publish3DObjectEntries(const CElementContext& context, GUI::OpenGL::I3DObject& object)
{
    using GUI::OpenGL::I3DObject;
    // Published into a variable first, since a failure tested directly in the return expression
    // would skip the visibility entry.
    const bool opacity =
        PublishWritable(context, "opacity", RealRow(0.0, 1.0, object.GetOpacity(), EInfoAttributes::kObject),
                        &object, &I3DObject::GetOpacity, &I3DObject::SetOpacity);
    CParamEntryRow visible;
    visible.type = DataModel::Objects::kParamTypeBoolean;
    visible.max = 1.0;
    visible.defaultValue = object.IsVisible() ? 1.0 : 0.0;
    visible.texts = "false;true";
    visible.attributes = EInfoAttributes::kObject;
    return PublishWritable(context, "visible", visible, &object, &I3DObject::IsVisible,
                           &I3DObject::SetVisible) &&
           opacity;
}

bool PublishViewEntries(const CElementContext& context, COpenGLWidget& view, bool persistentViewpoint)
{
    bool result = true;
    // The table order is the publishing order. Rotations span -180 to 180, x and y translations
    // -10 to 10, and z only -20 to 0. The translations use kParam and so have their attributes
    // read by ReadCompanionParamInfo, the other values by ReadCompanionInfo.
    const ViewValue ratios[] = {
        {"x_ratio", &COpenGLWidget::GetXRatio, &COpenGLWidget::SetXRatio, nullptr, 0.0, 1.0,
         EInfoAttributes::kObject},
        {"y_ratio", &COpenGLWidget::GetYRatio, &COpenGLWidget::SetYRatio, nullptr, 0.0, 1.0,
         EInfoAttributes::kObject},
        {"z_ratio", &COpenGLWidget::GetZRatio, &COpenGLWidget::SetZRatio, nullptr, 0.0, 1.0,
         EInfoAttributes::kObject},
        {"transform.rx", &COpenGLWidget::GetRotationX, &COpenGLWidget::SetRotationX,
         &COpenGLWidget::GetRotationXChangedEvent, -180.0, 180.0, EInfoAttributes::kObject},
        {"transform.ry", &COpenGLWidget::GetRotationY, &COpenGLWidget::SetRotationY,
         &COpenGLWidget::GetRotationYChangedEvent, -180.0, 180.0, EInfoAttributes::kObject},
        {"transform.rz", &COpenGLWidget::GetRotationZ, &COpenGLWidget::SetRotationZ,
         &COpenGLWidget::GetRotationZChangedEvent, -180.0, 180.0, EInfoAttributes::kObject},
        {"transform.tx", &COpenGLWidget::GetTranslationX, &COpenGLWidget::SetTranslationX,
         &COpenGLWidget::GetTranslationXChangedEvent, -10.0, 10.0, EInfoAttributes::kParam},
        {"transform.ty", &COpenGLWidget::GetTranslationY, &COpenGLWidget::SetTranslationY,
         &COpenGLWidget::GetTranslationYChangedEvent, -10.0, 10.0, EInfoAttributes::kParam},
        {"transform.tz", &COpenGLWidget::GetTranslationZ, &COpenGLWidget::SetTranslationZ,
         &COpenGLWidget::GetTranslationZChangedEvent, -20.0, 0.0, EInfoAttributes::kParam},
    };
    for (const ViewValue& value : ratios)
    {
        const bool transform = value.changed != nullptr;
        // The member pointer may be called only when it is set; calling a null one is undefined
        // behaviour.
        Core::IEventProvider* changed = transform ? &(view.*value.changed)() : nullptr;
        Core::ICapture* capture = transform ? &view.GetViewCapture() : nullptr;
        // The call has to stay left of "&& result". If x_ratio fails, y_ratio is still published,
        // and the final result is false all the same.
        result = PublishWritable(context, value.property,
                                 RealRow(value.min, value.max, (view.*value.getter)(), value.attributes),
                                 &view, value.getter, value.setter, changed, capture) &&
                 result;
        const std::string name = context.FullName(value.property);
        // Ratios are left out here even with a persistent viewpoint, as their changed is null. The
        // id and exposure tests keep names without an entry out of the factory's list.
        if (transform && persistentViewpoint && context.HasId() && context.IsExposed(name))
        {
            context.GetFactory().AddPersistentObjectId(name.c_str());
        }
    }
    result = PublishViewText(context, "vendor", view, &GUI::OpenGL::COpenGLWidgetBase::GetGLVendor) && result;
    result =
        PublishViewText(context, "renderer", view, &GUI::OpenGL::COpenGLWidgetBase::GetGLRenderer) && result;
    return PublishViewText(context, "version", view, &GUI::OpenGL::COpenGLWidgetBase::GetGLVersion) && result;
}
} // namespace Orvik::AppEngine
