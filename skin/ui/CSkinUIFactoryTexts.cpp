/*
 * Builds the TEXT and PARAM_TEXT elements of a skin as light widgets. Each start handler opens an
 * element context, makes its widget, sets or connects the text and passes the widget to
 * InsertText, which styles and sizes it and adds it through the handler. EndText closes the
 * element with EndCommon. A failed step only turns the result false; the widget is still inserted.
 */
#include "skin/ui/CSkinUIFactoryTexts.h"

#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/TextDrawerAttributes.h"

#include "foundation/containers/INamedAttributes.h"
#include "gui/CTextLightWidget.h"
#include "skin/widgets/CGUIParamTextWidget.h"
#include "skin/widgets/CGUIStringViewer.h"

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;
using DataModel::GUIWidgets::CGUIParamTextWidget;
using DataModel::GUIWidgets::CGUIStringViewer;

// The drawer's attributes and size, then the insertion; the widget takes
// the drawer's size.
template <class Widget>
bool InsertText(CSkinUIElementsHandler& handler, Widget* widget, Attributes& attributes, bool result)
{
    // The call stands left of && so that the attributes are applied even when result arrives as
    // false. The return line keeps the same order, so the widget is also added after an earlier
    // failure.
    result = ApplyTextDrawerAttributes(handler, widget->GetDrawer(), attributes) && result;
    ApplyTextDrawerSize(handler, widget->GetDrawer(), attributes);
    widget->SetSize(widget->GetDrawer().GetSize());
    return handler.AddLightWidget(widget, attributes, false, true) && result;
}

bool OnText(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    const char* stringId = attributes.GetValue("string_id");
    // An empty string_id counts as none: the element then shows the fixed text of "value", or an
    // empty string when that is missing too.
    if (stringId == nullptr || *stringId == '\0')
    {
        auto* label = new GUI::LightWidgets::CTextLightWidget(true, false);
        const char* value = attributes.GetValue("value");
        label->GetText().SetValue(value != nullptr ? value : "");
        return InsertText(handler, label, attributes, true);
    }
    auto* viewer = new CGUIStringViewer(nullptr, true, false);
    handler.ConnectControl<DataModel::Controls::IConstStringCapture>("string_id", viewer->GetViewer(),
                                                                     attributes, nullptr);
    return InsertText(handler, viewer, attributes, true);
}

bool OnParamText(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* text = new CGUIParamTextWidget(nullptr, false);
    handler.ConnectControl<DataModel::Controls::CParamTextViewer::Param>("param_id", text->GetViewer(),
                                                                         attributes, nullptr);
    // A false result is only carried along: InsertText still adds the widget and then returns
    // false.
    const bool formatted =
        handler.GetModelFactory().ReadDataToText(text->GetViewer().GetDataToText(), attributes, nullptr);
    return InsertText(handler, text, attributes, formatted);
}

bool EndText(CSkinUIElementsHandler& handler)
{
    return handler.EndCommon();
}
} // namespace

void RegisterTextElements(CSkinUITagTable& table)
{
    table.SetParseHandlers("TEXT", OnText, EndText);
    table.SetParseHandlers("PARAM_TEXT", OnParamText, EndText);
}
} // namespace Orvik::AppEngine
