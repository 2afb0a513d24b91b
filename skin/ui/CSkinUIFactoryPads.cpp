/*
 * Creates the pads and the joystick that drive up to three parameters by mouse, wheel and keys,
 * and fills them from their element's attributes. ApplyAxis binds one axis; OnXYPad calls it
 * directly for two axes, while the other three handlers go through ApplyPadInput, which also
 * records which axes are bound. That record must be filled before ApplyAxesEnabled reads it. The
 * widget is sized and its pushed state, where it has one to publish, is published before the
 * widget is added. Failures are gathered in a bool and do not stop the set-up.
 */
#include "skin/ui/CSkinUIFactoryPads.h"

#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/ElementImages.h"
#include "skin/ui/ParamControlAttributes.h"

#include "foundation/containers/INamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "graphics/DIBSections.h"
#include "gui/Keys.h"
#include "skin/parser/CSkinParser.h"
#include "skin/widgets/CGUIImageParamJoystick.h"
#include "skin/widgets/CGUIInvisibleParamPad.h"
#include "skin/widgets/CGUIParamMouseCoordinates.h"
#include "skin/widgets/CParamScratchPad.h"
#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/ParamWidgetEntries.h"

#include <algorithm>
#include <string>
#include <utility>

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;
using DataModel::Controls::CParamControl;
using DataModel::Controls::IParamCapture;

// Milliseconds, used when "mouse_wheel_end_capture_delay_ms" is not given.
constexpr int kPadWheelEndDelayMs = 200;

// Binds the axis when its "<prefix>param_id" is present and applies its
// value settings either way; false when one of them failed. Sets whether the axis
// was present.
bool ApplyAxis(CSkinUIElementsHandler& handler, CParamControl& control, Attributes& attributes,
               const char* prefix, bool& present)
{
    // With the prefix "x_" this looks for "x_param_id". Only the attribute's presence counts, not
    // whether the connection worked, so an id that matches no parameter still makes the axis
    // present and holds back the "not connected" warning.
    present = attributes.GetValue((std::string(prefix) + "param_id").c_str()) != nullptr;
    if (present)
        handler.ConnectControl<IParamCapture>("param_id", control, attributes, prefix);
    // Runs for an absent axis too, so a bad value setting on an unbound axis still makes the
    // element report failure.
    return ApplyParamControlAttributes(handler, control, attributes, prefix);
}

void WarnNotConnected(CSkinUIElementsHandler& handler, const char* axes)
{
    // Without a message log the warning is dropped silently; an unconnected pad is not an error
    // and its handler's result stays as it was.
    if (Core::IMessageLog* log = handler.GetMessageLog())
    {
        // For an element named XY_PARAM_PAD the text reads "XY_PARAM_PAD, not connected to any
        // parameter (x or y)".
        const std::string text = std::string(handler.GetParser().GetCurrentElementName()) +
                                 ", not connected to any parameter (" + axes + ")";
        log->Log(Core::IMessageLog::WarningLevel, text.c_str(), 0);
    }
}

bool PublishPadPushed(CSkinUIElementsHandler& handler, DataModel::GUIWidgets::CPushableWidgetState& state,
                      Attributes& attributes)
{
    CSkinModelFactory& factory = handler.GetModelFactory();
    // The context lives only for this one publishing call and is built from the handler's current
    // model, factory and pixel scale together with the element's own attributes.
    const CElementContext context(handler.GetHost().GetModel(), factory.GetReferencedIds(), factory,
                                  attributes, handler.GetPixelScale());
    return PublishPushedState(context, state);
}

bool OnXYPad(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* pad = new DataModel::GUIWidgets::CGUIParamMouseCoordinates();
    bool x = false;
    bool y = false;
    bool result = ApplyAxis(handler, pad->GetXControl(), attributes, "x_", x);
    // The call comes before "&& result" so that the y axis is bound even if x failed. The same
    // order is kept wherever results are combined here.
    result = ApplyAxis(handler, pad->GetYControl(), attributes, "y_", y) && result;
    // One bound axis is enough to avoid the warning, and a pad with none is still sized and added.
    if (!x && !y)
        WarnNotConnected(handler, "x or y");
    handler.ApplyWidgetSize(*pad, attributes);
    return handler.AddLightWidget(pad, attributes, true, true) && result;
}

// The three axes, the wheel, reset-key and key settings and the warning
// shared by the scratch and click pads; present[i] tells whether axis i is
// bound.
template <class Pad>
bool ApplyPadInput(CSkinUIElementsHandler& handler, Pad& pad, Attributes& attributes, bool (&present)[3])
{
    // Fills all three entries of present, whatever the outcome of the single axes, so callers can
    // rely on them even when the result is false.
    bool result = ApplyAxis(handler, pad.GetXControl(), attributes, "x_", present[0]);
    result = ApplyAxis(handler, pad.GetYControl(), attributes, "y_", present[1]) && result;
    result = ApplyAxis(handler, pad.GetZControl(), attributes, "z_", present[2]) && result;
    auto& mouse = pad.GetMouseControl();
    // Alt is the fallback: a missing attribute or an unknown key name gives the same modifier as
    // leaving the choice to the pad's default here.
    mouse.SetResetModifier(attributes.Equals("reset_modifier_key", "ctrl") ? GUI::kModifierCtrl
                                                                           : GUI::kModifierAlt);
    mouse.SetReverseWheel(attributes.Equals("reverse_mouse_wheel", "true"));
    mouse.SetWheelEndDelay(attributes.GetInt("mouse_wheel_end_capture_delay_ms", kPadWheelEndDelayMs));
    // The prefix makes this rule "default_keys_enabled", in the same way as "x_" gives "x_enabled"
    // for an axis. It acts on the keyboard control alone and leaves the mouse control as it is.
    result = handler.GetModelFactory().SetupEnabledAttribute(pad.GetKeyboardControl(), attributes,
                                                             "default_keys_") &&
             result;
    if (!present[0] && !present[1] && !present[2])
        WarnNotConnected(handler, "x, y or z");
    return result;
}

bool OnScratchPad(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* pad = new DataModel::GUIWidgets::CParamScratchPad(nullptr, nullptr, nullptr,
                                                            handler.GetHost().GetModel().GetTimerProvider());
    bool present[3] = {};
    bool result = ApplyPadInput(handler, *pad, attributes, present);
    // Ranges below one pixel keep the pad's own, as on knobs.
    const int x = attributes.GetInt("x_pixel_range", -1);
    const int y = attributes.GetInt("y_pixel_range", -1);
    const int z = attributes.GetInt("z_pixel_range", -1);
    // The test is on the written value, before scaling. A range of 1 passes at any pixel scale,
    // while 0 and the -1 that stands for a missing attribute do not.
    if (x >= 1)
        pad->SetXPixelRange(handler.ScaleToDevice(x));
    if (y >= 1)
        pad->SetYPixelRange(handler.ScaleToDevice(y));
    if (z >= 1)
        pad->SetZPixelRange(handler.ScaleToDevice(z));
    handler.ApplyWidgetSize(*pad, attributes);
    CSkinModelFactory& factory = handler.GetModelFactory();
    const CElementContext context(handler.GetHost().GetModel(), factory.GetReferencedIds(), factory,
                                  attributes, handler.GetPixelScale());
    // Published after the attributes have had their chance to replace the ranges; done earlier, it
    // would run against the pad's initial ones.
    result = PublishPixelRanges(context, *pad) && result;
    result = PublishPadPushed(handler, pad->GetState(), attributes) && result;
    return handler.AddLightWidget(pad, attributes, true, true) && result;
}

// A present axis follows its "<axis>_enabled" rule; an absent one is
// switched off.
template <class Pad>
bool ApplyAxesEnabled(CSkinUIElementsHandler& handler, Pad& pad, Attributes& attributes,
                      const bool (&present)[3])
{
    // Controls, prefixes and present share one order, x, y, z, and are read with the same index.
    // Changing the order in one of them alone would apply an axis's rule to another axis.
    CParamControl* const controls[3] = {&pad.GetXControl(), &pad.GetYControl(), &pad.GetZControl()};
    const char* const prefixes[3] = {"x_", "y_", "z_"};
    bool result = true;
    for (int axis = 0; axis < 3; ++axis)
    {
        // Switching off an absent axis leaves the result alone, as a pad may be meant to use fewer
        // than three. With only "x_param_id" given, x follows "x_enabled" while y and z are
        // disabled.
        if (present[axis])
            result = handler.GetModelFactory().SetupEnabledAttribute(*controls[axis], attributes,
                                                                     prefixes[axis]) &&
                     result;
        else
            controls[axis]->SetEnabled(false);
    }
    return result;
}

bool OnClickPad(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* pad = new DataModel::GUIWidgets::CGUIInvisibleParamPad(
        nullptr, nullptr, nullptr, handler.GetHost().GetModel().GetTimerProvider());
    bool present[3] = {};
    bool result = ApplyPadInput(handler, *pad, attributes, present);
    // Must follow ApplyPadInput, which fills present; before it all three entries are false and
    // each axis would be switched off.
    result = ApplyAxesEnabled(handler, *pad, attributes, present) && result;
    handler.ApplyWidgetSize(*pad, attributes);
    result = PublishPadPushed(handler, pad->GetState(), attributes) && result;
    return handler.AddLightWidget(pad, attributes, true, true) && result;
}

// The thumb's size in picture pixels; -1 takes the picture's.
int ThumbSide(const Attributes& attributes, const char* name)
{
    // A value of -5 becomes -1 and so means the picture's size, 40 stays 40, and a value above the
    // bitmap limit is cut to that limit.
    return std::clamp(attributes.GetInt(name, -1), -1, Graphics::kMaxBitmapSide);
}

// The thumb moves inside the margins: the natural size is the thumb's with
// both margins around it.
bool OnJoystick(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* stick = new DataModel::GUIWidgets::CGUIImageParamJoystick(
        nullptr, nullptr, nullptr, handler.GetHost().GetModel().GetTimerProvider());
    bool present[3] = {};
    bool result = ApplyPadInput(handler, *stick, attributes, present);
    result = ApplyAxesEnabled(handler, *stick, attributes, present) && result;
    auto& graphics = stick->GetJoystickGraphics();
    // "margin" is the fallback for both directions. With margin 4 and h_margin 10, the horizontal
    // margin is 10 and the vertical one 4, before scaling to device pixels. Negative results are
    // raised to 0, so the natural size below cannot become smaller than the thumb.
    const int margin = attributes.GetInt("margin", 0);
    graphics.SetHMargin(std::max(0, handler.ScaleToDevice(attributes.GetInt("h_margin", margin))));
    graphics.SetVMargin(std::max(0, handler.ScaleToDevice(attributes.GetInt("v_margin", margin))));
    namespace PushableWidget = DataModel::GUIWidgets::PushableWidget;
    // Each state has its own picture, named by its suffix, such as "thumb_image_hover"; the normal
    // state uses plain "thumb_image".
    for (const auto& [state, suffix] :
         {std::pair{PushableWidget::kNormal, ""}, std::pair{PushableWidget::kDisabled, "_disabled"},
          std::pair{PushableWidget::kHovered, "_hover"}, std::pair{PushableWidget::kFocused, "_focus"},
          std::pair{PushableWidget::kPushed, "_pushed"}})
    {
        const CElementImage image = LoadElementImage(handler, attributes, {"thumb_image", suffix});
        graphics.SetImage(state, image.image, image.mouseMask);
    }
    // Comes after the pictures are set, since -1 takes the size from them, and before
    // GetThumbSize, on which the natural size rests.
    graphics.SetThumbSize(ThumbSide(attributes, "thumb_width"), ThumbSide(attributes, "thumb_height"));
    const Core::C2DSize thumb = graphics.GetThumbSize();
    // A 20 by 20 thumb with margins of 5 and 3 gives 30 by 26. Each side is capped on its own at
    // the bitmap limit, so the proportions may change there.
    stick->SetSize(
        Core::C2DSize(std::min(Graphics::kMaxBitmapSide, thumb.width + 2 * graphics.GetHMargin()),
                      std::min(Graphics::kMaxBitmapSide, thumb.height + 2 * graphics.GetVMargin())));
    // The natural size must already be in place here, or setting it later would undo a size given
    // by the attributes.
    handler.ApplyWidgetSize(*stick, attributes);
    result = PublishPadPushed(handler, stick->GetState(), attributes) && result;
    return handler.AddLightWidget(stick, attributes, true, true) && result;
}

bool EndPad(CSkinUIElementsHandler& handler)
{
    return handler.EndCommon();
}
} // namespace

void RegisterPadElements(CSkinUITagTable& table)
{
    table.SetParseHandlers("XY_PARAM_PAD", OnXYPad, EndPad);
    table.SetParseHandlers("XYZ_PARAM_SCRATCH_PAD", OnScratchPad, EndPad);
    table.SetParseHandlers("XYZ_PARAM_CLICK_PAD", OnClickPad, EndPad);
    table.SetParseHandlers("XYZ_IMAGE_PARAM_JOYSTICK", OnJoystick, EndPad);
}
} // namespace Orvik::AppEngine
