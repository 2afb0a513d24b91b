/*
 * Builds the graph elements: curves, colour maps, grids and the ruler. Each opening handler opens
 * the element context, creates its widget, connects the viewers to the objects the attributes
 * name, and copies the drawing settings into the widget's drawer. It then applies the size,
 * publishes the entries scripts can reach and hands the widget to the element handler. Failures
 * are gathered in a result rather than ending the work, so a faulty setting still leaves a placed
 * widget. A shared closing handler ends each element.
 */
#include "skin/ui/CSkinUIFactoryGraphs.h"

#include "skin/ui/CSkinUIElementsHandler.h"
#include "skin/ui/GraphAttributes.h"
#include "skin/ui/ViewerAttributes.h"

#include "foundation/containers/INamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "graphics/CFont.h"
#include "graphics/CTextDrawer.h"
#include "graphics/CTextLayoutOptions.h"
#include "skin/parser/CSkinParser.h"
#include "skin/parser/skinmodel/ISkinModel.h"
#include "skin/widgets/CGUICurveGridViewer.h"
#include "skin/widgets/CGUICurveOverTimeColorMap.h"
#include "skin/widgets/CGUICurveViewer.h"
#include "skin/widgets/CGUIGrid.h"
#include "skin/widgets/CGUIRuler.h"
#include "skin/widgets/CGUISurfaceColorMap.h"
#include "skin/widgets/CXYCurvesViewer.h"
#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/FontEntries.h"
#include "skin/wrappers/GraphWidgetEntries.h"

#include <string>

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;
using Curve = DataModel::Controls::ICurveCapture;
namespace Widgets = DataModel::GUIWidgets;

void Warn(CSkinUIElementsHandler& handler, const std::string& text)
{
    if (Core::IMessageLog* log = handler.GetMessageLog())
        log->Log(Core::IMessageLog::WarningLevel, text.c_str(), 0);
}

// Binds the curve viewer to the curve named by prefix + "curve_id" when the
// element names one.
void ConnectCurve(CSkinUIElementsHandler& handler, DataModel::Controls::CCurveViewer& viewer,
                  const Attributes& attributes, const char* prefix)
{
    // A null prefix counts as empty. With "x_" the test looks for "x_curve_id", while
    // ConnectControl gets the bare name and the prefix apart. An element that names no curve stays
    // unconnected and is not treated as a failure.
    if (attributes.GetValue((std::string(prefix != nullptr ? prefix : "") + "curve_id").c_str()) != nullptr)
        handler.ConnectControl<Curve>("curve_id", viewer, attributes, prefix);
}

bool OnCurveGraph(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* graph = new Widgets::CGUICurveViewer();
    ConnectCurve(handler, graph->GetCurveViewer(), attributes, nullptr);
    bool result = ApplyCurveViewerAttributes(handler, graph->GetCurveViewer(), attributes, nullptr);
    Widgets::CCurveGraphics& drawer = graph->GetCurveGraphics();
    // The colour inherited from the surrounding elements stands in when the element gives none.
    drawer.SetColor(ReadGraphColor(attributes, "color", handler.GetCurrentTextColor()));
    drawer.SetPenStyle(ReadPenStyle(attributes, "pen_style"));
    // Only these two words choose another style: "bargraph" gives 1, "filled" gives 2, and
    // anything else, or no attribute, gives 0.
    drawer.SetGraphStyle(attributes.Equals("graph_style", "bargraph") ? 1
                         : attributes.Equals("graph_style", "filled") ? 2
                                                                      : 0);
    drawer.SetAntiAlias(!attributes.IsFalse("anti_alias"));
    drawer.SetAntiAliasMode(ReadAntiAliasMode(attributes));
    drawer.SetSampleRate(attributes.GetFloat("sample_rate", 1.0f));
    drawer.SetLineWidth(ReadLineWidth(handler, attributes, "line_width", handler.GetPixelScale()));
    handler.ApplyWidgetSize(*graph, attributes);
    const CElementContext context = MakeGraphContext(handler, attributes);
    // Each new call stands to the left of the earlier result, so a failure is remembered without
    // skipping the later steps. Turning the operands round would leave entries unpublished after
    // the first failure.
    result = PublishExtraPixels(context, drawer) && result;
    result = PublishAntiAlias(context, drawer) && result;
    // The widget is handed over first, whatever the settings reported; testing the result first
    // would leave the new graph without a place in the skin.
    return handler.AddLightWidget(graph, attributes, false, true) && result;
}

bool OnXYCurvesGraph(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* graph = new Widgets::CXYCurvesViewer();
    ConnectCurve(handler, graph->GetXCurveViewer(), attributes, "x_");
    ConnectCurve(handler, graph->GetYCurveViewer(), attributes, "y_");
    // The connections above use the prefixes "x_" and "y_", but the viewer settings use "x_curve."
    // and "y_curve.", so the two sets of attributes are spelled differently.
    bool result = ApplyCurveViewerAttributes(handler, graph->GetXCurveViewer(), attributes, "x_curve.");
    result = ApplyCurveViewerAttributes(handler, graph->GetYCurveViewer(), attributes, "y_curve.") && result;
    Widgets::CXYCurvesGraphics& drawer = graph->GetXYCurvesGraphics();
    drawer.SetColor(ReadGraphColor(attributes, "color", handler.GetCurrentTextColor()));
    drawer.SetPenStyle(ReadPenStyle(attributes, "pen_style"));
    // This graph knows a single style word: "curve" gives 1, and the words of the plain curve
    // graph, such as "filled", give 0.
    drawer.SetGraphStyle(attributes.Equals("graph_style", "curve") ? 1 : 0);
    drawer.SetAntiAlias(!attributes.IsFalse("anti_alias"));
    drawer.SetAntiAliasMode(ReadAntiAliasMode(attributes));
    drawer.SetLineWidth(ReadLineWidth(handler, attributes, "line_width", handler.GetPixelScale()));
    // The number of positions is 1024 unless the element says otherwise.
    drawer.SetPositionsCount(attributes.GetInt("positions_count", 1024));
    handler.ApplyWidgetSize(*graph, attributes);
    const CElementContext context = MakeGraphContext(handler, attributes);
    result = PublishExtraPixels(context, drawer) && result;
    result = PublishAntiAlias(context, drawer) && result;
    result = PublishXYGraphEntries(context, drawer) && result;
    return handler.AddLightWidget(graph, attributes, false, true) && result;
}

bool OnCurveOverTimeColorMap(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    // The map takes its timer provider from the skin model, since its picture moves on with time
    // and not only with the curve.
    auto* map =
        new Widgets::CGUICurveOverTimeColorMap(handler.GetHost().GetModel().GetTimerProvider(), nullptr);
    DataModel::Controls::CCurveViewer& viewer = map->GetViewer();
    ConnectCurve(handler, viewer, attributes, nullptr);
    // The map's position axis is the curve's input, its colour axis the values.
    bool result = ApplyParamViewerConfig(handler, viewer.GetXConfig(), attributes, "y_");
    // The prefixes are shifted by one axis against the viewer's names: "y_" attributes go to its X
    // configuration and "z_" attributes to its Y configuration.
    result = ApplyParamViewerConfig(handler, viewer.GetYConfig(), attributes, "z_") && result;
    Widgets::CGUICurveOverTimeColorMapDrawer& drawer = map->GetDrawer();
    // The default colours run from black for low values to white for high ones.
    drawer.SetLowColor(ReadGraphColor(attributes, "low_color", Core::CColor(0, 0, 0)));
    drawer.SetHighColor(ReadGraphColor(attributes, "high_color", Core::CColor(255, 255, 255)));
    drawer.SetAntiAlias(!attributes.IsFalse("anti_alias"));
    drawer.SetOrientation(ReadOrientation(attributes));
    // Without the attribute the map covers 5000 ms, five seconds.
    drawer.SetDuration(attributes.GetInt("duration_ms", 5000));
    drawer.SetPaused(attributes.IsTrue("paused"));
    drawer.SetSampleRate(attributes.GetFloat("sample_rate", 1.0f));
    handler.ApplyWidgetSize(*map, attributes);
    const CElementContext context = MakeGraphContext(handler, attributes);
    result = PublishExtraPixels(context, drawer) && result;
    result = PublishPaused(context, drawer) && result;
    return handler.AddLightWidget(map, attributes, false, true) && result;
}

bool OnSurfaceColorMap(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* map = new Widgets::CGUISurfaceColorMap();
    // An element without a surface_id is left unconnected, as ConnectCurve does for curves, and
    // its settings are still applied.
    if (attributes.GetValue("surface_id") != nullptr)
        handler.ConnectControl<DataModel::Controls::ISurfaceCapture>("surface_id", map->GetViewer(),
                                                                     attributes, nullptr);
    bool result = ApplyXYZParamViewerConfig(handler, map->GetViewer(), attributes, nullptr);
    Widgets::CGUISurfaceColorMapDrawer& drawer = map->GetDrawer();
    drawer.SetLowColor(ReadGraphColor(attributes, "low_color", Core::CColor(0, 0, 0)));
    drawer.SetHighColor(ReadGraphColor(attributes, "high_color", Core::CColor(255, 255, 255)));
    drawer.SetAntiAlias(!attributes.IsFalse("anti_alias"));
    drawer.SetOrientation(ReadOrientation(attributes));
    drawer.SetSampleRate(attributes.GetFloat("sample_rate", 1.0f));
    handler.ApplyWidgetSize(*map, attributes);
    result = PublishExtraPixels(MakeGraphContext(handler, attributes), drawer) && result;
    return handler.AddLightWidget(map, attributes, false, true) && result;
}

bool OnGrid(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* grid = new Widgets::CGUIGrid();
    Widgets::CGridGraphics& drawer = grid->GetGridGraphics();
    // Naming a parameter information is what switches an axis on: an axis without one is neither
    // connected nor configured, and its lines are hidden.
    const bool x = attributes.GetValue("x_param_info_id") != nullptr;
    const bool y = attributes.GetValue("y_param_info_id") != nullptr;
    // The settings' own results do not count for a grid.
    if (x)
    {
        handler.ConnectParamInfo(grid->GetXConfig(), attributes, "x_");
        ApplyParamViewerConfig(handler, grid->GetXConfig(), attributes, "x_");
    }
    if (y)
    {
        handler.ConnectParamInfo(grid->GetYConfig(), attributes, "y_");
        ApplyParamViewerConfig(handler, grid->GetYConfig(), attributes, "y_");
    }
    drawer.SetShowX(x);
    drawer.SetShowY(y);
    // A grid with neither axis is still built and placed; it only earns a warning that names the
    // element.
    if (!x && !y)
        Warn(handler, std::string(handler.GetParser().GetCurrentElementName()) +
                          ", not connected to any parameter information (x or y)");
    // The main colour is read first because the origin and subdivision lines fall back to it. With
    // only "color" set, all three kinds of line share that colour.
    const Core::CColor color = ReadGraphColor(attributes, "color", handler.GetCurrentTextColor());
    drawer.SetColor(color);
    drawer.SetPenStyle(ReadPenStyle(attributes, "pen_style"));
    // The width falls back in the same way: if it comes out as 3, the origin and subdivision lines
    // are also 3 wide unless they have attributes of their own. The pen styles get no such
    // fallback from the main lines.
    const double width = ReadLineWidth(handler, attributes, "line_width", handler.GetPixelScale());
    drawer.SetLineWidth(width);
    drawer.SetOriginColor(ReadGraphColor(attributes, "origin_color", color));
    drawer.SetOriginPenStyle(ReadPenStyle(attributes, "origin_pen_style"));
    drawer.SetOriginLineWidth(ReadLineWidth(handler, attributes, "origin_line_width", width));
    drawer.SetSubdivColor(ReadGraphColor(attributes, "subdiv_color", color));
    drawer.SetSubdivPenStyle(ReadPenStyle(attributes, "subdiv_pen_style"));
    drawer.SetSubdivLineWidth(ReadLineWidth(handler, attributes, "subdiv_line_width", width));
    // With no count given, an axis gets 0 as its number of subdivisions.
    drawer.SetXSubdivCount(attributes.GetInt("x_subdiv_count", 0));
    drawer.SetYSubdivCount(attributes.GetInt("y_subdiv_count", 0));
    handler.ApplyWidgetSize(*grid, attributes);
    const CElementContext context = MakeGraphContext(handler, attributes);
    // The result starts here, so only publishing and placing can make a grid fail.
    bool result = PublishExtraPixels(context, drawer);
    result = PublishSubdivisionCounts(context, drawer) && result;
    return handler.AddLightWidget(grid, attributes, false, true) && result;
}

// The curve grid keeps the drawer's line widths, and its origin lines take
// the inherited text colour rather than "color".
bool OnCurveGrid(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* grid = new Widgets::CGUICurveGridViewer();
    ConnectCurve(handler, grid->GetViewer(), attributes, nullptr);
    bool result = ApplyCurveViewerAttributes(handler, grid->GetViewer(), attributes, nullptr);
    Widgets::CGridGraphics& drawer = grid->GetGridGraphics();
    drawer.SetOriginColor(ReadGraphColor(attributes, "origin_color", handler.GetCurrentTextColor()));
    drawer.SetOriginPenStyle(ReadPenStyle(attributes, "origin_pen_style"));
    // The subdivision lines still follow "color": with only that attribute set to red, the main
    // and subdivision lines are red and the origin lines keep the text colour.
    const Core::CColor color = ReadGraphColor(attributes, "color", handler.GetCurrentTextColor());
    drawer.SetColor(color);
    drawer.SetPenStyle(ReadPenStyle(attributes, "pen_style"));
    drawer.SetSubdivColor(ReadGraphColor(attributes, "subdiv_color", color));
    drawer.SetSubdivPenStyle(ReadPenStyle(attributes, "subdiv_pen_style"));
    drawer.SetXSubdivCount(attributes.GetInt("x_subdiv_count", 0));
    drawer.SetYSubdivCount(attributes.GetInt("y_subdiv_count", 0));
    handler.ApplyWidgetSize(*grid, attributes);
    // Only the extra pixels are published here; the subdivision counts, which the plain grid
    // publishes as well, are not.
    result = PublishExtraPixels(MakeGraphContext(handler, attributes), drawer) && result;
    return handler.AddLightWidget(grid, attributes, false, true) && result;
}

// A label alignment: the start word 0, the end word 2, any other text the
// centre 1, and the default when absent.
int LabelAlignment(const Attributes& attributes, const char* name, const char* start, const char* end,
                   int absent)
{
    if (attributes.GetValue(name) == nullptr)
        return absent;
    // The same three values serve both directions, so in a vertical alignment "top" gives kLeft
    // and "bottom" gives kRight.
    if (attributes.Equals(name, start))
        return Graphics::CTextLayoutOptions::kLeft;
    return attributes.Equals(name, end) ? Graphics::CTextLayoutOptions::kRight
                                        : Graphics::CTextLayoutOptions::kCentre;
}

// The ruler's font is published once, through its drawer, which lays out
// and redraws the whole ruler on a change; its label drawer publishes none,
// so that referring to a font property never meets a second registration.
bool OnRuler(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* ruler = new Widgets::CGUIRuler();
    Widgets::CGUIRulerGraphics& drawer = ruler->GetRulerGraphics();
    // Only the connection depends on this attribute; unlike a grid axis, the ruler's settings are
    // applied without it, and their result counts.
    if (attributes.GetValue("param_info_id") != nullptr)
        handler.ConnectParamInfo(ruler->GetConfig(), attributes, nullptr);
    bool result = ApplyParamViewerConfig(handler, ruler->GetConfig(), attributes, nullptr);
    result = handler.GetModelFactory().ReadDataToText(drawer.GetLabelText().GetDataToText(), attributes,
                                                      nullptr) &&
             result;
    drawer.SetColor(ReadGraphColor(attributes, "color", handler.GetCurrentTextColor()));
    // Any other text, or no attribute, makes the ruler horizontal.
    const bool vertical = attributes.Equals("orientation", "vertical");
    drawer.SetOrientation(vertical ? Widgets::CGUIRulerGraphics::kVertical
                                   : Widgets::CGUIRulerGraphics::kHorizontal);
    // The margin of the ruler's own direction wins, then the plain "margin", then 0. A vertical
    // ruler with margin 4 and h_margin 9 uses 4, which is scaled to device pixels below.
    const int margin = attributes.GetInt(vertical ? "v_margin" : "h_margin", attributes.GetInt("margin", 0));
    drawer.SetMargin(handler.ScaleToDevice(margin));
    // Centring needs the exact word "center" in the attribute of the ruler's own direction; an
    // absent attribute leaves it off, even where the label alignment below defaults to the centre.
    drawer.SetCentered(attributes.Equals(vertical ? "text_v_align" : "text_h_align", "center"));
    // The options are read, changed and written back as a whole, so those not set here keep the
    // drawer's values.
    Graphics::CTextLayoutOptions layout = drawer.GetTextDrawer().GetLayoutOptions();
    // The defaults depend on the orientation: a vertical ruler puts its labels to the right and
    // centred in height, a horizontal one centres them in width and puts them at the top.
    layout.horizontalAlignment = LabelAlignment(attributes, "text_h_align", "left", "right",
                                                vertical ? Graphics::CTextLayoutOptions::kRight
                                                         : Graphics::CTextLayoutOptions::kCentre);
    layout.verticalAlignment = LabelAlignment(attributes, "text_v_align", "top", "bottom",
                                              vertical ? Graphics::CTextLayoutOptions::kCentre
                                                       : Graphics::CTextLayoutOptions::kLeft);
    layout.angle = handler.GetCurrentEscapement();
    drawer.GetTextDrawer().SetLayoutOptions(layout);
    // The ruler gets a font object of its own, made from the description of the font in force at
    // this element.
    drawer.SetFont(Graphics::CFont(handler.GetCurrentFont().GetDescription()));
    // The size is worked out after the margin, layout and font are set, as the labels depend on
    // them, and before ApplyWidgetSize, so the element's own width and height are applied last.
    drawer.UpdateSize();
    handler.ApplyWidgetSize(*ruler, attributes);
    result = handler.AddLightWidget(ruler, attributes, false, true) && result;
    // The font is exposed after the ruler is placed, and even when placing failed, because the
    // call stands before the result.
    return ExposeFont(MakeGraphContext(handler, attributes), drawer) && result;
}

bool EndGraph(CSkinUIElementsHandler& handler)
{
    return handler.EndCommon();
}
} // namespace

void RegisterGraphElements(CSkinUITagTable& table)
{
    // The opening handlers differ, but the end handler is shared and receives only the element
    // handler, so nothing about the particular graph is passed on to the closing tag here.
    table.SetParseHandlers("CURVE_GRAPH", OnCurveGraph, EndGraph);
    table.SetParseHandlers("XY_CURVES_GRAPH", OnXYCurvesGraph, EndGraph);
    table.SetParseHandlers("CURVE_OVER_TIME_COLOR_MAP", OnCurveOverTimeColorMap, EndGraph);
    table.SetParseHandlers("SURFACE_COLORMAP_2DPLOT", OnSurfaceColorMap, EndGraph);
    table.SetParseHandlers("GRID", OnGrid, EndGraph);
    table.SetParseHandlers("CURVE_GRID", OnCurveGrid, EndGraph);
    table.SetParseHandlers("RULER", OnRuler, EndGraph);
}
} // namespace Orvik::AppEngine
