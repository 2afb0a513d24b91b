#include "skin/ui/CSkinUIFactoryKnobs.h"

#include "skin/ui/CSkinUIElementsHandler.h"

#include "foundation/containers/INamedAttributes.h"
#include "gui/Keys.h"
#include "skin/widgets/CGUIInvisibleParamKnob.h"
#include "skin/widgets/CGUIInvisibleParamLinearSlider.h"
#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/ParamWidgetEntries.h"

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;
using DataModel::GUIWidgets::CGUIInvisibleParamKnob;
using DataModel::GUIWidgets::CGUIInvisibleParamLinearSlider;

constexpr int kKnobWheelEndDelayMs = 200;

// The pointer and keyboard settings that knobs and sliders share, the
// parameter binding and the published value; false when a published object
// or the keys' enabled object failed.
template <class Widget>
bool ApplyKnobInput(CSkinUIElementsHandler& handler, Widget& widget, Attributes& attributes)
{
    const bool fineEdit = !attributes.IsFalse("fine_edit_dialog_enabled");
    widget.GetMouseControl().SetFineEditDialogEnabled(fineEdit);
    widget.GetKeyboardControl().SetFineEditDialogEnabled(fineEdit);
    handler.ConnectControl<DataModel::Controls::IParamCapture>("param_id", widget.GetControl(), attributes,
                                                               nullptr);
    // Only "ctrl" is recognised; anything else keeps the control's own modifier.
    widget.GetMouseControl().SetResetModifier(
        attributes.Equals("reset_modifier_key", "ctrl") ? GUI::kModifierCtrl : GUI::kModifierAlt);
    widget.GetMouseControl().SetReverseWheel(attributes.Equals("reverse_mouse_wheel", "true"));
    widget.GetMouseControl().SetWheelEndDelay(
        attributes.GetInt("mouse_wheel_end_capture_delay_ms", kKnobWheelEndDelayMs));
    bool result = handler.GetModelFactory().SetupEnabledAttribute(widget.GetKeyboardControl(), attributes,
                                                                  "default_keys_");
    result = handler.ExposeControlValue(widget.GetControl(), attributes, nullptr) && result;
    // -1 keeps the widget's own range; so does any range below one pixel,
    // which would make a drag cover the parameter at once or backwards.
    const int pixels = attributes.GetInt("pixel_range", -1);
    if (pixels >= 1)
        widget.SetPixelRange(handler.ScaleToDevice(pixels));
    return result;
}

bool OnInvisibleKnob(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* knob = new CGUIInvisibleParamKnob(nullptr, handler.GetHost().GetModel().GetTimerProvider());
    bool result = ApplyKnobInput(handler, *knob, attributes);
    knob->GetMouseControl().SetHorizontal(attributes.Equals("orientation", "horizontal"));
    handler.ApplyWidgetSize(*knob, attributes);
    CSkinModelFactory& factory = handler.GetModelFactory();
    const CElementContext context(handler.GetHost().GetModel(), factory.GetReferencedIds(), factory,
                                  attributes, handler.GetPixelScale());
    result = PublishPushedState(context, knob->GetState()) && result;
    return handler.AddLightWidget(knob, attributes, true, true) && result;
}

bool OnInvisibleSlider(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* slider =
        new CGUIInvisibleParamLinearSlider(nullptr, handler.GetHost().GetModel().GetTimerProvider());
    slider->SetHorizontal(attributes.Equals("orientation", "horizontal"));
    handler.ApplyWidgetSize(*slider, attributes);
    // After the size: the slider renews its range from its length at a resize.
    const bool result = ApplyKnobInput(handler, *slider, attributes);
    return handler.AddLightWidget(slider, attributes, true, true) && result;
}

bool EndKnob(CSkinUIElementsHandler& handler)
{
    return handler.EndCommon();
}
} // namespace

void RegisterKnobElements(CSkinUITagTable& table)
{
    table.SetParseHandlers("INVISIBLE_PARAM_KNOB", OnInvisibleKnob, EndKnob);
    table.SetParseHandlers("INVISIBLE_PARAM_SLIDER", OnInvisibleSlider, EndKnob);
}
} // namespace Orvik::AppEngine
