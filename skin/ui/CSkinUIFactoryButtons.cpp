#include "skin/ui/CSkinUIFactoryButtons.h"

#include "skin/ui/CButtonLoop.h"
#include "skin/ui/CSkinUIElementsHandler.h"

#include "foundation/containers/INamedAttributes.h"
#include "skin/parser/skinmodel/AddOwnedObject.h"
#include "skin/widgets/CGUIInvisibleActionButton.h"
#include "skin/widgets/CGUIInvisibleParamButton.h"
#include "skin/widgets/CGUIInvisibleParamDropDownList.h"
#include "skin/widgets/CGUIInvisibleParamToggleSwitch.h"
#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/ParamWidgetEntries.h"

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;
using DataModel::Controls::IParamCapture;
using DataModel::GUIWidgets::CGUIInvisibleActionButton;
using DataModel::GUIWidgets::CGUIInvisibleParamButton;
using DataModel::GUIWidgets::CGUIInvisibleParamDropDownList;
using DataModel::GUIWidgets::CGUIInvisibleParamToggleSwitch;

constexpr int kMenuWheelEndDelayMs = 200;

// The published value and the keys' enabled rule of a parameter element.
bool ApplyParamAttributes(CSkinUIElementsHandler& handler, DataModel::Controls::IParamControl& control,
                          Core::IEnable& keys, Attributes& attributes)
{
    const bool exposed = handler.ExposeControlValue(control, attributes, nullptr);
    return handler.GetModelFactory().SetupEnabledAttribute(keys, attributes, "default_keys_") && exposed;
}

bool PublishButtonLoop(CSkinUIElementsHandler& handler, DataModel::GUIWidgets::CButtonUserControl& control,
                       Attributes& attributes)
{
    CSkinModelFactory& factory = handler.GetModelFactory();
    const CElementContext context(handler.GetHost().GetModel(), factory.GetReferencedIds(), factory,
                                  attributes, handler.GetPixelScale());
    if (!context.HasId() || !context.IsExposed(context.FullName("loop")))
        return true;
    auto* loop = new CButtonLoop(control);
    AddOwnedObject(handler.GetHost().GetModel(), loop);
    return PublishLoop(context, *loop);
}

bool OnInvisibleParamButton(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* button = new CGUIInvisibleParamButton(nullptr);
    handler.ConnectControl<IParamCapture>("param_id", button->GetControl(), attributes, nullptr);
    button->GetUserControl().SetLoop(!attributes.IsFalse("loop"));
    bool result = ApplyParamAttributes(handler, button->GetControl(), button->GetUserControl(), attributes);
    handler.ApplyWidgetSize(*button, attributes);
    result = PublishButtonLoop(handler, button->GetUserControl(), attributes) && result;
    return handler.AddLightWidget(button, attributes, true, true) && result;
}

bool OnInvisibleToggleSwitch(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* toggle = new CGUIInvisibleParamToggleSwitch(nullptr);
    const bool result =
        ApplyParamAttributes(handler, toggle->GetControl(), toggle->GetUserControl(), attributes);
    handler.ConnectControl<IParamCapture>("param_id", toggle->GetControl(), attributes, nullptr);
    handler.ApplyWidgetSize(*toggle, attributes);
    return handler.AddLightWidget(toggle, attributes, true, true) && result;
}

bool OnInvisibleMenuButton(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* menu = new CGUIInvisibleParamDropDownList(nullptr, handler.GetHost().GetModel().GetTimerProvider());
    bool result = ApplyParamAttributes(handler, menu->GetControl(), menu->GetDropDownControl(), attributes);
    result = handler.GetModelFactory().ReadDataToText(menu->GetMenuAction().GetTextViewer().GetDataToText(),
                                                      attributes, nullptr) &&
             result;
    menu->GetDropDownControl().SetReverseWheel(attributes.Equals("reverse_mouse_wheel", "true"));
    menu->GetDropDownControl().SetWheelEndDelay(
        attributes.GetInt("mouse_wheel_end_capture_delay_ms", kMenuWheelEndDelayMs));
    handler.ConnectControl<IParamCapture>("param_id", menu->GetControl(), attributes, nullptr);
    handler.ApplyWidgetSize(*menu, attributes);
    return handler.AddLightWidget(menu, attributes, true, true) && result;
}

bool OnInvisibleActionButton(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* button = new CGUIInvisibleActionButton(nullptr, nullptr);
    if (attributes.GetValue("action_id") != nullptr || attributes.GetValue("action") != nullptr)
        handler.ConnectControl<DataModel::Objects::IConstAction>("action_id", button->GetAction(), attributes,
                                                                 nullptr);
    if (attributes.GetValue("right_click_action_id") != nullptr)
        handler.ConnectControl<DataModel::Objects::IConstAction>(
            "right_click_action_id", button->GetRightAction(), attributes, nullptr);
    handler.ApplyWidgetSize(*button, attributes);
    button->GetUserControl().SetExecuteOnMouseDown(attributes.IsTrue("execute_on_mouse_down"));
    bool result = handler.GetModelFactory().SetupEnabledAttribute(button->GetUserControl(), attributes,
                                                                  "default_keys_");
    result = handler.AddLightWidget(button, attributes, true, true) && result;
    button->FollowActionEnabled();
    handler.GetHost().AddCapture(button->GetAction());
    return result;
}

bool EndButton(CSkinUIElementsHandler& handler)
{
    return handler.EndCommon();
}
} // namespace

void RegisterButtonElements(CSkinUITagTable& table)
{
    table.SetParseHandlers("INVISIBLE_PARAM_BUTTON", OnInvisibleParamButton, EndButton);
    table.SetParseHandlers("INVISIBLE_PARAM_TOGGLE_SWITCH", OnInvisibleToggleSwitch, EndButton);
    table.SetParseHandlers("INVISIBLE_PARAM_MENU_BUTTON", OnInvisibleMenuButton, EndButton);
    table.SetParseHandlers("INVISIBLE_ACTION_BUTTON", OnInvisibleActionButton, EndButton);
}
} // namespace Orvik::AppEngine
