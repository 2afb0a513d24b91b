/*
 * Builds the knobs and linear sliders of a skin, drawn from pictures or invisible, and binds them
 * to parameters. Each start handler opens the element context, creates the control with no
 * parameter, and lets ApplyKnobInput bind it and set up mouse and keyboard. It then publishes the
 * pushed state and adds the widget, and the end handler closes the element. The order of sizing
 * and input settings matters, because a slider derives its drag range from its length. A failed
 * step is remembered in the result, but the remaining steps still run.
 */
#include "skin/ui/CSkinUIFactoryKnobs.h"

#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/ElementImages.h"
#include "skin/ui/ParamControlAttributes.h"

#include "foundation/containers/INamedAttributes.h"
#include "gui/Keys.h"
#include "skin/widgets/CGUIImageParamKnob.h"
#include "skin/widgets/CGUIInvisibleParamKnob.h"
#include "skin/widgets/CGUIInvisibleParamLinearSlider.h"
#include "skin/widgets/CSkinLinearParamSlider.h"
#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/ParamWidgetEntries.h"

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;
using DataModel::GUIWidgets::CGUIImageParamKnob;
using DataModel::GUIWidgets::CGUIInvisibleParamKnob;
using DataModel::GUIWidgets::CGUIInvisibleParamLinearSlider;
using DataModel::GUIWidgets::CSkinLinearParamSlider;
namespace PushableWidget = DataModel::GUIWidgets::PushableWidget;

// Used when "mouse_wheel_end_capture_delay_ms" is not given.
constexpr int kKnobWheelEndDelayMs = 200;
// Frames assumed in a knob picture when "images_count" is not given. As the positions follow the
// frames, such a knob has 2 positions unless "positions_count" says otherwise.
constexpr int kKnobImagesCount = 2;

// The pointer and keyboard settings that knobs and sliders share, the
// parameter binding and the published value; false when a published object
// or the keys' enabled object failed.
template <class Widget>
bool ApplyKnobInput(CSkinUIElementsHandler& handler, Widget& widget, Attributes& attributes)
{
    // On unless the attribute is explicitly false. Mouse and keyboard each hold their own switch,
    // so both must be given the same value.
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
    // The keys can be enabled apart from the rest of the widget, through attributes that carry the
    // "default_keys_" prefix.
    bool result = handler.GetModelFactory().SetupEnabledAttribute(widget.GetKeyboardControl(), attributes,
                                                                  "default_keys_");
    // Called before the earlier result is looked at, so the parameter attributes are applied even
    // if the keys' setup failed.
    result = ApplyParamControlAttributes(handler, widget.GetControl(), attributes, nullptr) && result;
    // -1 keeps the widget's own range; so does any range below one pixel,
    // which would make a drag cover the parameter at once or backwards.
    const int pixels = attributes.GetInt("pixel_range", -1);
    // The limit is checked in skin pixels and only then scaled: 200 at a scale of 1.5 gives a
    // range of 300 device pixels, while 0 or -5 changes nothing.
    if (pixels >= 1)
        widget.SetPixelRange(handler.ScaleToDevice(pixels));
    return result;
}

// Makes the pushed state available under the element's id. Knobs and sliders keep that state in
// different places, so the caller passes it in.
bool PublishKnobPushed(CSkinUIElementsHandler& handler, DataModel::GUIWidgets::CPushableWidgetState& state,
                       Attributes& attributes)
{
    CSkinModelFactory& factory = handler.GetModelFactory();
    const CElementContext context(handler.GetHost().GetModel(), factory.GetReferencedIds(), factory,
                                  attributes, handler.GetPixelScale());
    return PublishPushedState(context, state);
}

// A scaled attribute of the slider drawer, -1 staying unset.
int ScaledCentre(CSkinUIElementsHandler& handler, const Attributes& attributes, const char* name)
{
    // The unset mark is tested before scaling, since at a scale of 2 it would turn into -2 and be
    // taken for a real position.
    const int value = attributes.GetInt(name, -1);
    return value == -1 ? -1 : handler.ScaleToDevice(value);
}

// Builds a knob that shows one frame of a picture strip. The pictures determine its size, so they
// are loaded before the size is taken.
bool OnImageKnob(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* knob = new CGUIImageParamKnob(nullptr, handler.GetHost().GetModel().GetTimerProvider());
    auto& graphics = knob->GetKnobGraphics();
    // Before the control's settings: the frames count is also the positions
    // count, which an explicit "positions_count" then overrides.
    graphics.SetImagesCount(attributes.GetInt("images_count", kKnobImagesCount));
    // Concerns the layout of the frames in the picture, while "orientation" below sets the
    // direction of the mouse drag. The two are independent.
    graphics.SetImageOrientation(attributes.Equals("image_orientation", "horizontal"));
    bool result = ApplyKnobInput(handler, *knob, attributes);
    knob->GetMouseControl().SetHorizontal(attributes.Equals("orientation", "horizontal"));
    // Pairs each state with the suffix of its picture; the normal state uses the bare "image". The
    // result is passed on for all five states, even when no picture was loaded.
    for (const auto& [state, suffix] :
         {std::pair{PushableWidget::kNormal, ""}, std::pair{PushableWidget::kDisabled, "_disabled"},
          std::pair{PushableWidget::kHovered, "_hover"}, std::pair{PushableWidget::kFocused, "_focus"},
          std::pair{PushableWidget::kPushed, "_pushed"}})
    {
        const CElementImage image = LoadElementImage(handler, attributes, {"image", suffix});
        graphics.SetImage(state, image.image, image.mouseMask);
    }
    // Needs all the state pictures in place, and must run before the knob copies the size of the
    // graphics.
    graphics.FitToImages();
    knob->SetSize(graphics.GetSize());
    result = PublishKnobPushed(handler, knob->GetState(), attributes) && result;
    return handler.AddLightWidget(knob, attributes, true, true) && result;
}

// Builds a slider from a track, a selected track and a thumb. Direction, margins and centres are
// set first, then the pictures, the size and at last the input settings.
bool OnImageSlider(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* slider = new CSkinLinearParamSlider(nullptr, handler.GetHost().GetModel().GetTimerProvider());
    auto& graphics = slider->GetSliderGraphics();
    slider->SetHorizontal(attributes.Equals("orientation", "horizontal"));
    slider->SetMargins(handler.ScaleToDevice(attributes.GetInt("margin_before", 0)),
                       handler.ScaleToDevice(attributes.GetInt("margin_after", 0)));
    graphics.SetCenter(ScaledCentre(handler, attributes, "h_center"),
                       ScaledCentre(handler, attributes, "v_center"));
    graphics.SetThumbCenter(ScaledCentre(handler, attributes, "thumb_h_center"),
                            ScaledCentre(handler, attributes, "thumb_v_center"));
    using State = GUI::IWidgetBase::EWidgetState;
    // Loads three pictures for each of the four states, twelve in all. For the hovered state the
    // name parts are "image" with "_hover", "image" with "_selected" and "_hover", and
    // "thumb_image" with "_hover".
    for (const auto& [state, suffix] :
         {std::pair{State::kStateNormal, ""}, std::pair{State::kStateDisabled, "_disabled"},
          std::pair{State::kStateMouseOver, "_hover"}, std::pair{State::kStateFocused, "_focus"}})
    {
        const CElementImage track = LoadElementImage(handler, attributes, {"image", suffix});
        graphics.SetNormalImage(state, track.image, track.mouseMask);
        const CElementImage selected = LoadElementImage(handler, attributes, {"image", "_selected", suffix});
        graphics.SetSelectedImage(state, selected.image, selected.mouseMask);
        const CElementImage thumb = LoadElementImage(handler, attributes, {"thumb_image", suffix});
        graphics.SetThumbImage(state, thumb.image, thumb.mouseMask);
    }
    graphics.FitToImages();
    // The natural size of the pictures is only the default, which ApplyWidgetSize then overrides
    // with the sizes given in the attributes.
    slider->SetSize(graphics.GetNaturalSize());
    handler.ApplyWidgetSize(*slider, attributes);
    // After the pictures and the size: the slider renews its range from the
    // track's length, which an explicit "pixel_range" then replaces.
    bool result = ApplyKnobInput(handler, *slider, attributes);
    result = PublishKnobPushed(handler, slider->GetPushedState(), attributes) && result;
    return handler.AddLightWidget(slider, attributes, true, true) && result;
}

// With no pictures to measure, the size of this knob comes from the attributes alone.
bool OnInvisibleKnob(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* knob = new CGUIInvisibleParamKnob(nullptr, handler.GetHost().GetModel().GetTimerProvider());
    bool result = ApplyKnobInput(handler, *knob, attributes);
    knob->GetMouseControl().SetHorizontal(attributes.Equals("orientation", "horizontal"));
    handler.ApplyWidgetSize(*knob, attributes);
    result = PublishKnobPushed(handler, knob->GetState(), attributes) && result;
    return handler.AddLightWidget(knob, attributes, true, true) && result;
}

// The direction is set before the size, and the size before the input settings. Applying the size
// later would replace an explicit "pixel_range".
bool OnInvisibleSlider(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* slider =
        new CGUIInvisibleParamLinearSlider(nullptr, handler.GetHost().GetModel().GetTimerProvider());
    slider->SetHorizontal(attributes.Equals("orientation", "horizontal"));
    handler.ApplyWidgetSize(*slider, attributes);
    // After the size: the slider renews its range from its length at a resize.
    bool result = ApplyKnobInput(handler, *slider, attributes);
    result = PublishKnobPushed(handler, slider->GetState(), attributes) && result;
    return handler.AddLightWidget(slider, attributes, true, true) && result;
}

// Closes the element that the start handler opened; the same for all four tags, as none of them
// keeps state of its own until the end tag.
bool EndKnob(CSkinUIElementsHandler& handler)
{
    return handler.EndCommon();
}
} // namespace

// A new start handler can share EndKnob only if it opens the element context itself, as these four
// do.
void RegisterKnobElements(CSkinUITagTable& table)
{
    table.SetParseHandlers("IMAGE_PARAM_KNOB", OnImageKnob, EndKnob);
    table.SetParseHandlers("IMAGE_PARAM_SLIDER", OnImageSlider, EndKnob);
    table.SetParseHandlers("INVISIBLE_PARAM_KNOB", OnInvisibleKnob, EndKnob);
    table.SetParseHandlers("INVISIBLE_PARAM_SLIDER", OnInvisibleSlider, EndKnob);
}
} // namespace Orvik::AppEngine
