/*
 * Builds the native push button, check box and drop-down list from their tags. The three opening
 * handlers follow one path: open the element context, create the control, connect it to the model
 * object its id attribute names, apply the size and hand it to AddSystemWidget. The button also
 * joins the default-button manager of its parent window, when there is one. All three share one
 * closing handler.
 */
#include "skin/ui/CSkinUIFactoryControls.h"

#include "skin/ui/CForgetDefaultButtons.h"
#include "skin/ui/CSkinUIElementsHandler.h"

#include "foundation/containers/INamedAttributes.h"
#include "foundation/graphics/I2DSize.h"
#include "gui/CDefaultButtonManager.h"
#include "gui/IWindow.h"
#include "skin/widgets/CGUISysActionButton.h"
#include "skin/widgets/CGUISysParamCheckBox.h"
#include "skin/widgets/CGUISysParamDropDownList.h"

#include <algorithm>
#include <cmath>

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;
using DataModel::Controls::IParamCapture;
using DataModel::GUIWidgets::CGUISysActionButton;
using DataModel::GUIWidgets::CGUISysParamCheckBox;
using DataModel::GUIWidgets::CGUISysParamDropDownList;

// The native control's "width" and "height" in skin pixels, scaled like a
// light widget's; -1 or a text that is no number keeps the control's own.
void ApplyControlSize(CSkinUIElementsHandler& handler, Graphics::I2DSize& control,
                      const Attributes& attributes)
{
    // Starting from the control's present size lets each axis be kept on its own: a width alone
    // leaves the height as it was.
    Core::C2DSize size = control.GetSize();
    const double width = attributes.GetDoubleStrict("width", -1.0);
    const double height = attributes.GetDoubleStrict("height", -1.0);
    // The fraction is dropped before the test and before scaling: 120.9 is scaled as 120, -1.7
    // becomes -1 and keeps the control's width, and -5 ends as 0 through the clamp. Infinity and
    // NaN also keep the width.
    if (std::isfinite(width) && std::trunc(width) != -1.0)
        size.width = std::max(0, handler.ScaleToDevice(std::trunc(width)));
    if (std::isfinite(height) && std::trunc(height) != -1.0)
        size.height = std::max(0, handler.ScaleToDevice(std::trunc(height)));
    control.SetSize(size);
}

bool OnSystemActionButton(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* button = new CGUISysActionButton(nullptr);
    handler.ConnectControl<DataModel::Objects::IConstAction>("action_id", button->GetAction(), attributes,
                                                             nullptr);
    // The window's manager keeps one default button: a later default takes
    // the look from an earlier one.
    GUI::IWindow* const window = handler.GetCurrentNativeParent();
    const bool isDefault = attributes.IsTrue("default_button");
    // The button is added to the manager before it can be made the default there. Without a native
    // parent there is no manager, so the flag is set on the button itself.
    if (window != nullptr)
    {
        window->GetDefaultButtonManager().AddButton(button);
        // One command is queued per button, so two buttons in the same window queue two commands
        // for the same manager.
        handler.GetHost().AddDisconnectCommand(new CForgetDefaultButtons(window->GetDefaultButtonManager()));
        if (isDefault)
            window->GetDefaultButtonManager().SetDefaultButton(button);
    }
    else if (isDefault)
    {
        button->SetDefault(true);
    }
    ApplyControlSize(handler, *button, attributes);
    const bool result = handler.AddSystemWidget(button, attributes, true);
    // The enabled state is refreshed after the action is connected and the button placed, whatever
    // AddSystemWidget returned; that is why its result is kept until the end.
    button->UpdateEnabled();
    handler.GetHost().AddCapture(button->GetAction());
    return result;
}

bool OnSystemCheckBox(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* box = new CGUISysParamCheckBox(nullptr);
    handler.ConnectControl<IParamCapture>("param_id", box->GetControl(), attributes, nullptr);
    const bool exposed = handler.ExposeControlValue(box->GetControl(), attributes, nullptr);
    box->SetPushLike(attributes.IsTrue("button_style"));
    ApplyControlSize(handler, *box, attributes);
    // AddSystemWidget comes first in the expression, so the box is placed even when exposing its
    // value failed; the element then still reports the failure.
    return handler.AddSystemWidget(box, attributes, true) && exposed;
}

bool OnSystemDropDownList(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* list = new CGUISysParamDropDownList(nullptr, true);
    // The same param_id is connected twice, once for the control and once for the text viewer.
    // Both must name the same attribute, or the list would show text for another parameter than
    // the one it controls.
    handler.ConnectControl<IParamCapture>("param_id", list->GetControl(), attributes, nullptr);
    handler.ConnectControl<DataModel::Controls::CBaseParamTextViewer::Param>(
        "param_id", list->GetTextViewer(), attributes, nullptr);
    bool result = handler.ExposeControlValue(list->GetControl(), attributes, nullptr);
    // The text settings are read even when exposing the value failed, since the call stands before
    // the earlier result.
    result = handler.GetModelFactory().ReadDataToText(list->GetTextViewer().GetDataToText(), attributes,
                                                      nullptr) &&
             result;
    ApplyControlSize(handler, *list, attributes);
    return handler.AddSystemWidget(list, attributes, true) && result;
}

bool EndControl(CSkinUIElementsHandler& handler)
{
    return handler.EndCommon();
}
} // namespace

void RegisterControlElements(CSkinUITagTable& table)
{
    table.SetParseHandlers("SYSTEM_ACTION_BUTTON", OnSystemActionButton, EndControl);
    table.SetParseHandlers("SYSTEM_PARAM_CHECKBOX", OnSystemCheckBox, EndControl);
    table.SetParseHandlers("SYSTEM_PARAM_DROPDOWN_LIST", OnSystemDropDownList, EndControl);
}
} // namespace Orvik::AppEngine
