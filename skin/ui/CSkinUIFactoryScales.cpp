/*
 * Creates the label scales along a curve's axes and the colour scale of a parameter. The two curve
 * scales share OnCurveScale and differ in the ruler type, the attribute names and whether a bad
 * label format counts as a failure; the colour scale has its own handler. In both paths the viewer
 * is connected and configured first, then the drawer gets its look, and the widget is sized and
 * added last. These are displays only: they connect viewers, not editing controls.
 */
#include "skin/ui/CSkinUIFactoryScales.h"

#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/GraphAttributes.h"
#include "skin/ui/ViewerAttributes.h"

#include "foundation/containers/INamedAttributes.h"
#include "graphics/CFont.h"
#include "skin/widgets/CGUIColorScaleViewer.h"
#include "skin/widgets/CGUIXCurveRuler.h"
#include "skin/widgets/CGUIYCurveRuler.h"

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;
namespace Widgets = DataModel::GUIWidgets;

// The labels along one axis of a curve. The margin is in device pixels as
// written; the x scale's result counts its label format, the y scale's not.
template <class Scale>
bool OnCurveScale(CSkinUIElementsHandler& handler, Attributes& attributes, const char* marginName,
                  const char* alignName, bool formatCounts)
{
    handler.OpenElementContext(attributes, false);
    auto* scale = new Scale();
    // A scale without "curve_id" is left unconnected but is still configured, drawn and added,
    // with no warning from here.
    if (attributes.GetValue("curve_id") != nullptr)
        handler.ConnectControl<DataModel::Controls::ICurveCapture>("curve_id", scale->GetViewer(), attributes,
                                                                   nullptr);
    bool result = ApplyCurveViewerAttributes(handler, scale->GetViewer(), attributes, nullptr);
    Widgets::CGUIRulerGraphics& drawer = scale->GetRulerGraphics();
    // Read in either case, because the call also fills the drawer's label format; formatCounts
    // only decides whether its failure reaches the result.
    const bool format =
        handler.GetModelFactory().ReadDataToText(drawer.GetLabelText().GetDataToText(), attributes, nullptr);
    if (formatCounts)
        result = format && result;
    // The text colour current at this element is the fallback when "color" gives none.
    drawer.SetColor(ReadGraphColor(attributes, "color", handler.GetCurrentTextColor()));
    drawer.SetMargin(attributes.GetInt(marginName, 0));
    drawer.SetCentered(attributes.Equals(alignName, "center"));
    drawer.SetFont(Graphics::CFont(handler.GetCurrentFont().GetDescription()));
    // Comes after the margin, centring, label format and font are set, so the size is worked out
    // from their final values, and before the widget's size is applied.
    drawer.UpdateSize();
    handler.ApplyWidgetSize(*scale, attributes);
    return handler.AddLightWidget(scale, attributes, false, true) && result;
}

bool OnCurveXScale(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    return OnCurveScale<Widgets::CGUIXCurveRuler>(handler, attributes, "h_margin", "text_h_align", true);
}

bool OnCurveYScale(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    return OnCurveScale<Widgets::CGUIYCurveRuler>(handler, attributes, "v_margin", "text_v_align", false);
}

bool OnColorScale(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* scale = new Widgets::CGUIColorScaleViewer(nullptr);
    // The scale needs only the parameter's description, not its value, so it connects through
    // "param_info_id" rather than "param_id".
    if (attributes.GetValue("param_info_id") != nullptr)
        handler.ConnectParamInfo(scale->GetConfig(), attributes, nullptr);
    const bool result = ApplyParamViewerConfig(handler, scale->GetConfig(), attributes, nullptr);
    Widgets::CColorScaleGraphics& drawer = scale->GetScaleGraphics();
    // Without colours of its own the scale runs from black at the low end to white at the high
    // end.
    drawer.SetLowColor(ReadGraphColor(attributes, "low_color", Core::CColor(0, 0, 0)));
    drawer.SetHighColor(ReadGraphColor(attributes, "high_color", Core::CColor(255, 255, 255)));
    drawer.SetOrientation(ReadOrientation(attributes));
    handler.ApplyWidgetSize(*scale, attributes);
    return handler.AddLightWidget(scale, attributes, false, true) && result;
}

bool EndScale(CSkinUIElementsHandler& handler)
{
    return handler.EndCommon();
}
} // namespace

void RegisterScaleElements(CSkinUITagTable& table)
{
    table.SetParseHandlers("CURVE_XSCALE", OnCurveXScale, EndScale);
    table.SetParseHandlers("CURVE_YSCALE", OnCurveYScale, EndScale);
    table.SetParseHandlers("COLOR_SCALE", OnColorScale, EndScale);
}
} // namespace Orvik::AppEngine
