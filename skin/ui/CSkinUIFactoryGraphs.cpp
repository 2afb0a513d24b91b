#include "skin/ui/CSkinUIFactoryGraphs.h"

#include "skin/ui/CSkinUIElementsHandler.h"

#include "foundation/containers/INamedAttributes.h"
#include "foundation/core/IMessageLog.h"
#include "skin/parser/CSkinParser.h"
#include "skin/widgets/CGUIGrid.h"
#include "skin/widgets/CGUIRuler.h"
#include "skin/wrappers/CElementContext.h"
#include "skin/wrappers/FontEntries.h"
#include "skin/wrappers/GraphWidgetEntries.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Orvik::AppEngine
{
namespace
{
using Attributes = Containers::INamedAttributes;

// "#RRGGBB": a text holding "#" is read as hexadecimal from its second
// character; anything else keeps the default.
Core::CColor ReadColor(const Attributes& attributes, const char* name, const Core::CColor& defaultColor)
{
    const char* text = attributes.GetValue(name);
    if (text == nullptr || std::strchr(text, '#') == nullptr || *text == '\0')
        return defaultColor;
    const unsigned long rgb = std::strtoul(text + 1, nullptr, 16) & 0xFFFFFFUL;
    return Core::CColor(static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                        static_cast<unsigned char>(rgb));
}

// Solid (0) for any word but "dash" 1, "dot" 2, "dash_dot" 3, "dash_dot_dot" 4.
int ReadPenStyle(const Attributes& attributes, const char* name)
{
    const char* const words[] = {"dash", "dot", "dash_dot", "dash_dot_dot"};
    for (int style = 1; style <= 4; ++style)
    {
        if (attributes.Equals(name, words[style - 1]))
            return style;
    }
    return 0;
}

// A width in skin pixels times the pixel scale; a text that is no finite
// number keeps the default.
double ReadLineWidth(CSkinUIElementsHandler& handler, const Attributes& attributes, const char* name,
                     double defaultWidth)
{
    const double width = attributes.GetDoubleStrict(name, -1.0);
    if (attributes.GetValue(name) == nullptr || !std::isfinite(width) || width < 0.0)
        return defaultWidth;
    return width * handler.GetPixelScale();
}

void Warn(CSkinUIElementsHandler& handler, const std::string& text)
{
    if (Core::IMessageLog* log = handler.GetMessageLog())
        log->Log(Core::IMessageLog::WarningLevel, text.c_str(), 0);
}

bool OnGrid(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* grid = new DataModel::GUIWidgets::CGUIGrid();
    DataModel::GUIWidgets::CGridGraphics& drawer = grid->GetGridGraphics();
    const bool x = attributes.GetValue("x_param_info_id") != nullptr;
    const bool y = attributes.GetValue("y_param_info_id") != nullptr;
    if (x)
        handler.ConnectParamInfo(grid->GetXConfig(), attributes, "x_");
    if (y)
        handler.ConnectParamInfo(grid->GetYConfig(), attributes, "y_");
    drawer.SetShowX(x);
    drawer.SetShowY(y);
    if (!x && !y)
        Warn(handler, std::string(handler.GetParser().GetCurrentElementName()) +
                          ", not connected to any parameter information (x or y)");
    const Core::CColor color = ReadColor(attributes, "color", handler.GetCurrentTextColor());
    drawer.SetColor(color);
    drawer.SetPenStyle(ReadPenStyle(attributes, "pen_style"));
    const double width = ReadLineWidth(handler, attributes, "line_width", handler.GetPixelScale());
    drawer.SetLineWidth(width);
    drawer.SetOriginColor(ReadColor(attributes, "origin_color", color));
    drawer.SetOriginPenStyle(ReadPenStyle(attributes, "origin_pen_style"));
    drawer.SetOriginLineWidth(ReadLineWidth(handler, attributes, "origin_line_width", width));
    drawer.SetSubdivColor(ReadColor(attributes, "subdiv_color", color));
    drawer.SetSubdivPenStyle(ReadPenStyle(attributes, "subdiv_pen_style"));
    drawer.SetSubdivLineWidth(ReadLineWidth(handler, attributes, "subdiv_line_width", width));
    drawer.SetXSubdivCount(attributes.GetInt("x_subdiv_count", 0));
    drawer.SetYSubdivCount(attributes.GetInt("y_subdiv_count", 0));
    handler.ApplyWidgetSize(*grid, attributes);
    CSkinModelFactory& factory = handler.GetModelFactory();
    const CElementContext context(handler.GetHost().GetModel(), factory.GetReferencedIds(), factory,
                                  attributes, handler.GetPixelScale());
    bool result = PublishExtraPixels(context, drawer);
    result = PublishSubdivisionCounts(context, drawer) && result;
    return handler.AddLightWidget(grid, attributes, false, true) && result;
}

// The ruler's font is published once, through its drawer, which lays out
// and redraws the whole ruler on a change; its label drawer publishes none,
// so that referring to a font property never meets a second registration.
bool OnRuler(CSkinUIElementsHandler& handler, Attributes& attributes)
{
    handler.OpenElementContext(attributes, false);
    auto* ruler = new DataModel::GUIWidgets::CGUIRuler();
    DataModel::GUIWidgets::CGUIRulerGraphics& drawer = ruler->GetRulerGraphics();
    handler.ConnectParamInfo(ruler->GetConfig(), attributes, nullptr);
    bool result =
        handler.GetModelFactory().ReadDataToText(drawer.GetLabelText().GetDataToText(), attributes, nullptr);
    drawer.SetColor(ReadColor(attributes, "color", handler.GetCurrentTextColor()));
    const bool vertical = attributes.Equals("orientation", "vertical");
    drawer.SetOrientation(vertical ? DataModel::GUIWidgets::CGUIRulerGraphics::kVertical
                                   : DataModel::GUIWidgets::CGUIRulerGraphics::kHorizontal);
    const int margin = attributes.GetInt(vertical ? "v_margin" : "h_margin", attributes.GetInt("margin", 0));
    drawer.SetMargin(handler.ScaleToDevice(margin));
    drawer.SetCentered(attributes.Equals(vertical ? "text_v_align" : "text_h_align", "center"));
    drawer.UpdateSize();
    handler.ApplyWidgetSize(*ruler, attributes);
    result = handler.AddLightWidget(ruler, attributes, false, true) && result;
    CSkinModelFactory& factory = handler.GetModelFactory();
    const CElementContext context(handler.GetHost().GetModel(), factory.GetReferencedIds(), factory,
                                  attributes, handler.GetPixelScale());
    return ExposeFont(context, drawer) && result;
}

bool EndGraph(CSkinUIElementsHandler& handler)
{
    return handler.EndCommon();
}
} // namespace

void RegisterGraphElements(CSkinUITagTable& table)
{
    table.SetParseHandlers("GRID", OnGrid, EndGraph);
    table.SetParseHandlers("RULER", OnRuler, EndGraph);
}
} // namespace Orvik::AppEngine
