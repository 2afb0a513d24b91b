/*
 * Creates the text elements that edit a string or a parameter, each either as a light widget drawn
 * by the skin or as a native edit box. The light ones finish in InsertTextControl and the native
 * ones in ApplyTextEditBoxAttributes, so changes to insertion belong there. Controls are connected
 * before these shared steps, which size and insert the widget. Three of the four handlers then
 * hand their binding to the host with AddCapture; the parameter text control does not.
 */
#include "skin/ui/CSkinUIFactoryTextControls.h"

#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/NativeControlSize.h"
#include "skin/ui/ParamControlAttributes.h"
#include "skin/ui/PublishFont.h"
#include "skin/ui/TextDrawerAttributes.h"

#include "foundation/containers/INamedAttributes.h"
#include "graphics/CFont.h"
#include "gui/Keys.h"
#include "gui/controls/CTextEditBoxBase.h"
#include "skin/widgets/CGUIParamTextControl.h"
#include "skin/widgets/CGUIStringEditableViewer.h"
#include "skin/widgets/CGUISysParamTextEditBox.h"
#include "skin/widgets/CGUISysStringEditBox.h"

#include <cstring>

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;
using DataModel::Controls::IStringCapture;
using DataModel::GUIWidgets::CGUIParamTextControl;
using DataModel::GUIWidgets::CGUIStringEditableViewer;
using DataModel::GUIWidgets::CGUISysParamTextEditBox;
using DataModel::GUIWidgets::CGUISysStringEditBox;
namespace PushableWidget = DataModel::GUIWidgets::PushableWidget;

// Milliseconds, used when "mouse_wheel_end_capture_delay_ms" is not given.
constexpr int kTextControlWheelEndDelayMs = 200;

bool HasColor(const Attributes& attributes, const char* name)
{
    // The null test must come first, as strchr may not be given a null pointer. The "#" may stand
    // anywhere in the text: "#202020" counts as a colour, "red" does not.
    const char* text = attributes.GetValue(name);
    return text != nullptr && std::strchr(text, '#') != nullptr;
}

// Colours, edges, font and typing of a native edit box, then its insertion
// as a native widget and its published font.
bool ApplyTextEditBoxAttributes(CSkinUIElementsHandler& handler, GUI::Widgets::CTextEditBoxBase& box,
                                Attributes& attributes)
{
    box.SetTextColor(handler.GetCurrentTextColor());
    // A colour without "#" keeps the box's own, as an absent one does.
    const bool background = HasColor(attributes, "background_color");
    if (background)
        box.SetBackgroundColor(attributes.GetColor("background_color", Core::CColor()));
    // The edit background has its own colour if given, otherwise the general one. With only
    // "background_color" set to "#202020" both become that colour; with only
    // "background_edit_color" set the general background stays as it was; with neither, both stay.
    if (HasColor(attributes, "background_edit_color"))
        box.SetBackgroundEditColor(attributes.GetColor("background_edit_color", Core::CColor()));
    else if (background)
        box.SetBackgroundEditColor(attributes.GetColor("background_color", Core::CColor()));
    // The two switches have opposite defaults: edges show unless the attribute says false, while
    // changing on each keystroke is off unless the attribute says true.
    box.SetShowEdges(!attributes.IsFalse("show_edges"));
    box.SetFont(Graphics::CFont(handler.GetCurrentFont().GetDescription()));
    box.SetChangeOnType(attributes.IsTrue("change_on_type"));
    bool result = handler.ApplyNativeWidgetAttributes(box, attributes, true);
    // The size is settled before the box is inserted as a native widget.
    ApplyNativeControlSize(handler, box, attributes);
    // The box must stay alive after this call, whatever it returns: PublishFont uses it next, and
    // the callers then pass its binding to AddCapture.
    result = handler.AddSystemWidget(&box, true) && result;
    return PublishFont(handler, attributes, box, handler.GetPixelScale()) && result;
}

// The drawer's attributes and size, then the insertion, mouse-sensitive by
// default; the widget takes the drawer's size.
template <class Widget>
bool InsertTextControl(CSkinUIElementsHandler& handler, Widget* widget, Graphics::CTextDrawer& drawer,
                       Attributes& attributes, bool result)
{
    // The drawer is sized first because the widget copies its size on the next line; in reverse
    // order the widget would keep the drawer's earlier size. The result passed in holds the
    // caller's earlier failures and is joined only after the widget is added.
    ApplyTextDrawerSize(handler, drawer, attributes);
    widget->SetSize(drawer.GetSize());
    return handler.AddLightWidget(widget, attributes, true, true) && result;
}

bool OnTextField(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* field = new CGUIStringEditableViewer(nullptr, true, false);
    handler.ConnectControl<IStringCapture>("string_id", field->GetControl(), attributes, nullptr);
    const bool drawn = ApplyTextDrawerAttributes(handler, field->GetDrawer(), attributes);
    const bool result = InsertTextControl(handler, field, field->GetDrawer(), attributes, drawn);
    // Runs after the insertion and whatever its result, so the field's control is handed to the
    // host even when an attribute was bad.
    handler.GetHost().AddCapture(field->GetControl());
    return result;
}

bool OnTextEditBox(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* box = new CGUISysStringEditBox(nullptr);
    handler.ConnectControl<IStringCapture>("string_id", box->GetBinding(), attributes, nullptr);
    const bool result = ApplyTextEditBoxAttributes(handler, *box, attributes);
    handler.GetHost().AddCapture(box->GetBinding());
    return result;
}

// Normal is the element's text colour; each other state falls back to the
// colour of the state before it in the chain.
void ApplyStateTextColors(CSkinUIElementsHandler& handler,
                          DataModel::GUIWidgets::CTextControlGraphics& graphics, const Attributes& attributes)
{
    // With only "text_color_hover" given, focus takes the hover colour and pushed takes it from
    // focus, while disabled stays normal. With only "text_color_focus" given, pushed follows focus
    // and hover stays normal. The order of these lines matters, since each fallback must already
    // be computed.
    const Core::CColor normal = handler.GetCurrentTextColor();
    const Core::CColor disabled = attributes.GetColor("text_color_disabled", normal);
    const Core::CColor hover = attributes.GetColor("text_color_hover", normal);
    const Core::CColor focus = attributes.GetColor("text_color_focus", hover);
    const Core::CColor pushed = attributes.GetColor("text_color_pushed", focus);
    graphics.SetStateTextColor(PushableWidget::kNormal, normal);
    graphics.SetStateTextColor(PushableWidget::kDisabled, disabled);
    graphics.SetStateTextColor(PushableWidget::kHovered, hover);
    graphics.SetStateTextColor(PushableWidget::kFocused, focus);
    graphics.SetStateTextColor(PushableWidget::kPushed, pushed);
}

bool OnParamTextControl(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* text =
        new CGUIParamTextControl(nullptr, handler.GetHost().GetModel().GetTimerProvider(), true, false);
    // Allowed unless the attribute says false. The mouse and keyboard controls keep separate
    // flags, so both must be set or the dialog would still be open to one of them.
    const bool fineEdit = !attributes.IsFalse("fine_edit_dialog_enabled");
    text->GetMouseControl().SetFineEditDialogEnabled(fineEdit);
    text->GetKeyboardControl().SetFineEditDialogEnabled(fineEdit);
    // The same "param_id" is connected twice: once to the control, which changes the parameter,
    // and once to the viewer, which turns its value into text. Dropping either would leave the
    // widget unable to edit or to show the value.
    handler.ConnectControl<DataModel::Controls::IParamCapture>("param_id", text->GetControl(), attributes,
                                                               nullptr);
    handler.ConnectControl<DataModel::Controls::CParamTextViewer::Param>("param_id", text->GetViewer(),
                                                                         attributes, nullptr);
    Graphics::CTextDrawer& drawer = text->GetTextGraphics().GetTextDrawer();
    bool result = ApplyTextDrawerAttributes(handler, drawer, attributes);
    // Reads how the viewer turns values into text; it stands left of && so that it runs even if
    // the drawer's attributes failed.
    result =
        handler.GetModelFactory().ReadDataToText(text->GetViewer().GetDataToText(), attributes, nullptr) &&
        result;
    auto& mouse = text->GetMouseControl();
    mouse.SetResetModifier(attributes.Equals("reset_modifier_key", "ctrl") ? GUI::kModifierCtrl
                                                                           : GUI::kModifierAlt);
    mouse.SetReverseWheel(attributes.Equals("reverse_mouse_wheel", "true"));
    mouse.SetWheelEndDelay(
        attributes.GetInt("mouse_wheel_end_capture_delay_ms", kTextControlWheelEndDelayMs));
    ApplyStateTextColors(handler, text->GetTextGraphics(), attributes);
    // Ranges below one pixel keep the control's own, as on knobs.
    const int pixels = attributes.GetInt("pixel_range", -1);
    // The written value is tested before scaling, so 0 and the -1 for a missing attribute are both
    // ignored.
    if (pixels >= 1)
        text->SetPixelRange(handler.ScaleToDevice(pixels));
    text->SetHorizontal(attributes.Equals("orientation", "horizontal"));
    result = ApplyParamControlAttributes(handler, text->GetControl(), attributes, nullptr) && result;
    // The earlier failures travel in as the last argument; InsertTextControl inserts the widget
    // regardless and returns the combined outcome.
    return InsertTextControl(handler, text, drawer, attributes, result);
}

bool OnParamTextEditBox(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* box = new CGUISysParamTextEditBox(nullptr);
    handler.ConnectControl<DataModel::Controls::CParamTextControl::EditableParam>(
        "param_id", box->GetBinding(), attributes, nullptr);
    // The text format is read into the binding before the shared step inserts the box. A failure
    // here is kept in the result, and the box is still set up and inserted.
    bool result =
        handler.GetModelFactory().ReadDataToText(box->GetBinding().GetDataToText(), attributes, nullptr);
    result = ApplyTextEditBoxAttributes(handler, *box, attributes) && result;
    handler.GetHost().AddCapture(box->GetBinding());
    return result;
}

bool EndTextControl(CSkinUIElementsHandler& handler)
{
    return handler.EndCommon();
}
} // namespace

void RegisterTextControlElements(CSkinUITagTable& table)
{
    // The four tags share one end handler, as their start handlers leave nothing of their own to
    // finish.
    table.SetParseHandlers("TEXT_FIELD", OnTextField, EndTextControl);
    table.SetParseHandlers("TEXT_EDIT_BOX", OnTextEditBox, EndTextControl);
    table.SetParseHandlers("PARAM_TEXT_CONTROL", OnParamTextControl, EndTextControl);
    table.SetParseHandlers("PARAM_TEXT_EDIT_BOX", OnParamTextEditBox, EndTextControl);
}
} // namespace Orvik::AppEngine
