/*
 * Creates the button widgets of a skin: parameter buttons, toggle switches, menu buttons and
 * action buttons, each in a picture and an invisible form. One template handler serves both forms
 * of a kind and picks at compile time what just one of them has. A start handler opens the
 * element's context, creates the widget, connects it to its parameter or action, applies settings,
 * size and published entries, and then adds it to the layout. Errors are gathered in a result
 * while the later steps still run, so the shared end handler finds the element in place.
 */
#include "skin/ui/CSkinUIFactoryButtons.h"

#include "skin/ui/CButtonLoop.h"
#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/ElementImages.h"
#include "skin/ui/ParamControlAttributes.h"

#include "foundation/containers/INamedAttributes.h"
#include "gui/Keys.h"
#include "skin/parser/skinmodel/AddOwnedObject.h"
#include "skin/widgets/CGUIImageActionButton.h"
#include "skin/widgets/CGUIImageParamButton.h"
#include "skin/widgets/CGUIImageParamDropDownList.h"
#include "skin/widgets/CGUIImageParamToggleSwitch.h"
#include "skin/widgets/CGUIInvisibleActionButton.h"
#include "skin/widgets/CGUIInvisibleParamButton.h"
#include "skin/widgets/CGUIInvisibleParamDropDownList.h"
#include "skin/widgets/CGUIInvisibleParamToggleSwitch.h"
#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/ParamWidgetEntries.h"

#include <type_traits>
#include <utility>

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;
using DataModel::Controls::IParamCapture;
using DataModel::GUIWidgets::CGUIImageActionButton;
using DataModel::GUIWidgets::CGUIImageParamButton;
using DataModel::GUIWidgets::CGUIImageParamDropDownList;
using DataModel::GUIWidgets::CGUIImageParamToggleSwitch;
using DataModel::GUIWidgets::CGUIInvisibleActionButton;
using DataModel::GUIWidgets::CGUIInvisibleParamButton;
using DataModel::GUIWidgets::CGUIInvisibleParamDropDownList;
using DataModel::GUIWidgets::CGUIInvisibleParamToggleSwitch;
using DataModel::GUIWidgets::CPushableWidgetState;
namespace PushableWidget = DataModel::GUIWidgets::PushableWidget;

// Used for "mouse_wheel_end_capture_delay_ms" when the skin does not give it.
constexpr int kMenuWheelEndDelayMs = 200;
// The number of frames in a button's picture when "images_count" is absent.
constexpr int kButtonImagesCount = 2;

// The five state pictures, "image" to "image_pushed", each set on the
// drawer's slot; a missing one leaves its slot empty.
template <class Drawer>
void LoadButtonStateImages(CSkinUIElementsHandler& handler, Drawer& drawer, const Attributes& attributes)
{
    // The suffix is joined to "image" to name the attribute, so the hovered state reads
    // "image_hover" and the normal one plain "image".
    for (const auto& [state, suffix] :
         {std::pair{PushableWidget::kNormal, ""}, std::pair{PushableWidget::kDisabled, "_disabled"},
          std::pair{PushableWidget::kHovered, "_hover"}, std::pair{PushableWidget::kFocused, "_focus"},
          std::pair{PushableWidget::kPushed, "_pushed"}})
    {
        const CElementImage image = LoadElementImage(handler, attributes, {"image", suffix});
        // Also called for a state without a picture, so that each of the five slots reflects this
        // element.
        drawer.SetImage(state, image.image, image.mouseMask);
    }
    // Must come after the loop, since the drawer's size depends on the pictures it then holds;
    // callers read that size right afterwards.
    drawer.FitToImages();
}

// A picture widget takes its drawer's size; an invisible one its "width"
// and "height".
template <class Widget>
void SizeButton(CSkinUIElementsHandler& handler, Widget& widget, Attributes& attributes)
{
    // The form is recognised by whether the widget has GetImages, not by its type, so a new
    // picture widget with that method works here unchanged. The branch not taken is discarded at
    // compile time and may use calls the widget lacks.
    if constexpr (requires { widget.GetImages(); })
    {
        LoadButtonStateImages(handler, widget.GetImages(), attributes);
        widget.SetSize(widget.GetImages().GetSize());
    }
    else
    {
        handler.ApplyWidgetSize(widget, attributes);
    }
}

CElementContext ButtonContext(CSkinUIElementsHandler& handler, const Attributes& attributes)
{
    CSkinModelFactory& factory = handler.GetModelFactory();
    return CElementContext(handler.GetHost().GetModel(), factory.GetReferencedIds(), factory, attributes,
                           handler.GetPixelScale());
}

bool PublishButtonPushed(CSkinUIElementsHandler& handler, CPushableWidgetState& state,
                         const Attributes& attributes)
{
    return PublishPushedState(ButtonContext(handler, attributes), state);
}

// The value settings and the keys' enabled rule of a parameter element.
bool ApplyParamAttributes(CSkinUIElementsHandler& handler, DataModel::Controls::IParamControl& control,
                          Core::IEnable& keys, Attributes& attributes)
{
    // Stored before the next call so that the enabled rule is set up even when a value setting is
    // wrong; the returned result is true if both succeeded.
    const bool applied = ApplyParamControlAttributes(handler, control, attributes, nullptr);
    return handler.GetModelFactory().SetupEnabledAttribute(keys, attributes, "default_keys_") && applied;
}

bool PublishButtonLoop(CSkinUIElementsHandler& handler, DataModel::GUIWidgets::CButtonUserControl& control,
                       Attributes& attributes)
{
    const CElementContext context = ButtonContext(handler, attributes);
    // Without an id, or when the name is not exposed, no loop object is made and the element still
    // succeeds. An element with the id "play" would publish "play.loop".
    if (!context.HasId() || !context.IsExposed(context.FullName("loop")))
        return true;
    auto* loop = new CButtonLoop(control);
    // Handed to the model before publishing, so the object has an owner even if PublishLoop fails.
    AddOwnedObject(handler.GetHost().GetModel(), loop);
    return PublishLoop(context, *loop);
}

template <class Button> bool OnParamButton(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* button = new Button(nullptr);
    handler.ConnectControl<IParamCapture>("param_id", button->GetControl(), attributes, nullptr);
    // Tests the exact type because the picture form of this button exposes its drawer as
    // GetButtonGraphics, not the GetImages that SizeButton looks for. For the same reason the
    // sizing is written out again further down.
    if constexpr (std::is_same_v<Button, CGUIImageParamButton>)
    {
        // Before the control's settings: the frames count is also the
        // positions count, which an explicit "positions_count" overrides.
        button->GetButtonGraphics().SetImagesCount(attributes.GetInt("images_count", kButtonImagesCount));
        // The frame count and orientation are set before the pictures are loaded, because the
        // drawer is fitted to them during loading and needs to know how a picture is divided into
        // frames.
        button->GetButtonGraphics().SetImageOrientation(attributes.Equals("image_orientation", "horizontal"));
        // Alt is the fallback: an absent key name and an unknown one both select it, and just
        // "ctrl" changes it.
        button->GetUserControl().SetResetModifier(
            attributes.Equals("reset_modifier_key", "ctrl") ? GUI::kModifierCtrl : GUI::kModifierAlt);
    }
    // Looping is on by default; it takes an explicit false to stop the button at the end of its
    // positions.
    button->GetUserControl().SetLoop(!attributes.IsFalse("loop"));
    bool result = ApplyParamAttributes(handler, button->GetControl(), button->GetUserControl(), attributes);
    if constexpr (std::is_same_v<Button, CGUIImageParamButton>)
    {
        LoadButtonStateImages(handler, button->GetButtonGraphics(), attributes);
        button->SetSize(button->GetButtonGraphics().GetSize());
    }
    else
    {
        // An invisible button has no picture to measure, so its size has to come from the
        // element's attributes.
        handler.ApplyWidgetSize(*button, attributes);
    }
    result = PublishButtonPushed(handler, button->GetState(), attributes) && result;
    // Follows SetLoop above, so the published entry starts from the setting the skin gave.
    result = PublishButtonLoop(handler, button->GetUserControl(), attributes) && result;
    return handler.AddLightWidget(button, attributes, true, true) && result;
}

template <class Toggle> bool OnToggleSwitch(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* toggle = new Toggle(nullptr);
    // Settings come before the connection to the parameter here and in the menu button, whereas
    // OnParamButton connects first. Keep the difference in mind when moving steps between these
    // handlers.
    bool result = ApplyParamAttributes(handler, toggle->GetControl(), toggle->GetUserControl(), attributes);
    handler.ConnectControl<IParamCapture>("param_id", toggle->GetControl(), attributes, nullptr);
    // Sized before AddLightWidget, so that the layout receives the widget with its own dimensions.
    SizeButton(handler, *toggle, attributes);
    result = PublishButtonPushed(handler, toggle->GetState(), attributes) && result;
    return handler.AddLightWidget(toggle, attributes, true, true) && result;
}

template <class Menu> bool OnMenuButton(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    // The timer provider comes from the skin's model. The drop-down control needs time for the
    // delay, set below, that ends a wheel gesture.
    auto* menu = new Menu(nullptr, handler.GetHost().GetModel().GetTimerProvider());
    bool result = ApplyParamAttributes(handler, menu->GetControl(), menu->GetDropDownControl(), attributes);
    // Sets how the values are turned into text in the menu's entries, apart from the settings of
    // the parameter control itself. The call is the left operand, so it runs even if those
    // settings failed.
    result = handler.GetModelFactory().ReadDataToText(menu->GetMenuAction().GetTextViewer().GetDataToText(),
                                                      attributes, nullptr) &&
             result;
    // The wheel is reversed for the exact value "true"; an absent attribute or another value keeps
    // the normal direction.
    menu->GetDropDownControl().SetReverseWheel(attributes.Equals("reverse_mouse_wheel", "true"));
    menu->GetDropDownControl().SetWheelEndDelay(
        attributes.GetInt("mouse_wheel_end_capture_delay_ms", kMenuWheelEndDelayMs));
    handler.ConnectControl<IParamCapture>("param_id", menu->GetControl(), attributes, nullptr);
    SizeButton(handler, *menu, attributes);
    result = PublishButtonPushed(handler, menu->GetState(), attributes) && result;
    return handler.AddLightWidget(menu, attributes, true, true) && result;
}

template <class Button> bool OnActionButton(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* button = new Button(nullptr, nullptr);
    // Either attribute starts the connection, and both cases go through the name "action_id". With
    // neither, the button keeps its null action and the element is still valid.
    if (attributes.GetValue("action_id") != nullptr || attributes.GetValue("action") != nullptr)
        handler.ConnectControl<DataModel::Objects::IConstAction>("action_id", button->GetAction(), attributes,
                                                                 nullptr);
    // Independent of the main action, so a button may have just a right-click action.
    if (attributes.GetValue("right_click_action_id") != nullptr)
        handler.ConnectControl<DataModel::Objects::IConstAction>(
            "right_click_action_id", button->GetRightAction(), attributes, nullptr);
    SizeButton(handler, *button, attributes);
    bool result = PublishButtonPushed(handler, button->GetState(), attributes);
    // Off unless the skin asks for it, in which case the action runs on the press instead of
    // waiting for the release.
    button->GetUserControl().SetExecuteOnMouseDown(attributes.IsTrue("execute_on_mouse_down"));
    result = handler.GetModelFactory().SetupEnabledAttribute(button->GetUserControl(), attributes,
                                                             "default_keys_") &&
             result;
    result = handler.AddLightWidget(button, attributes, true, true) && result;
    // Comes after the "default_keys_" rule has been set up and the button added, so that the
    // action's own enabled state is followed from a fully configured button.
    button->FollowActionEnabled();
    // Registers the button's action capture with the host, whether or not the skin named an
    // action.
    handler.GetHost().AddCapture(button->GetAction());
    return result;
}

bool EndButton(CSkinUIElementsHandler& handler)
{
    // Buttons open nothing beyond the common element context and their place in the layout, so the
    // common end is enough for them.
    return handler.EndCommon();
}
} // namespace

void RegisterButtonElements(CSkinUITagTable& table)
{
    // The element name selects the template argument, and with it the picture or the invisible
    // form. A new form needs an entry here and a widget class with the methods its handler calls.
    table.SetParseHandlers("IMAGE_PARAM_BUTTON", OnParamButton<CGUIImageParamButton>, EndButton);
    table.SetParseHandlers("INVISIBLE_PARAM_BUTTON", OnParamButton<CGUIInvisibleParamButton>, EndButton);
    table.SetParseHandlers("IMAGE_PARAM_TOGGLE_SWITCH", OnToggleSwitch<CGUIImageParamToggleSwitch>,
                           EndButton);
    table.SetParseHandlers("INVISIBLE_PARAM_TOGGLE_SWITCH", OnToggleSwitch<CGUIInvisibleParamToggleSwitch>,
                           EndButton);
    table.SetParseHandlers("IMAGE_PARAM_MENU_BUTTON", OnMenuButton<CGUIImageParamDropDownList>, EndButton);
    table.SetParseHandlers("INVISIBLE_PARAM_MENU_BUTTON", OnMenuButton<CGUIInvisibleParamDropDownList>,
                           EndButton);
    table.SetParseHandlers("IMAGE_ACTION_BUTTON", OnActionButton<CGUIImageActionButton>, EndButton);
    table.SetParseHandlers("INVISIBLE_ACTION_BUTTON", OnActionButton<CGUIInvisibleActionButton>, EndButton);
}
} // namespace Orvik::AppEngine
