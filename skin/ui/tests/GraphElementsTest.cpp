/*
 * Loads graph elements from skin text and checks the widgets they create: their links to curves,
 * surfaces and parameters, their drawing attributes and their published parameters. LoadGraph
 * wraps the elements with a small model and loads them; Find then fetches a widget by type, and
 * Param or ConstParam a published parameter by name. Drawing goes through DrawWidget, which
 * renders on a counting cairo surface, so tests can compare line widths and limit the number of
 * paths without looking at pixels. Widgets and parameters are looked up again after each load.
 */
#include "skin/ui/tests/SkinUITestSupport.h"

#include "graphics/CTextDrawer.h"
#include "graphics/CairoDrawSurface.h"
#include "skin/parser/skinmodel/IAppObjectsDictionary.h"
#include "skin/widgets/CGUIColorScaleViewer.h"
#include "skin/widgets/CGUICurveGridViewer.h"
#include "skin/widgets/CGUICurveOverTimeColorMap.h"
#include "skin/widgets/CGUICurveViewer.h"
#include "skin/widgets/CGUIRuler.h"
#include "skin/widgets/CGUISurfaceColorMap.h"
#include "skin/widgets/CGUIXCurveRuler.h"
#include "skin/widgets/CGUIYCurveRuler.h"
#include "skin/widgets/CXYCurvesViewer.h"

#include <cairo.h>

#include <cmath>
#include <functional>
#include <limits>

namespace Orvik::AppEngine::Testing
{
namespace
{
namespace Widgets = DataModel::GUIWidgets;

// A cairo image surface that counts the paths drawn on it and keeps the
// last line width and antialias mode set.
class CCountingSurface : public Graphics::CairoDrawSurface
{
public:
    // Every override records first and then forwards to the base class, so the widget really draws
    // while it is being measured.
    explicit CCountingSurface(cairo_t* cairo) : CairoDrawSurface(cairo) {}
    void StrokePath() override
    {
        ++primitives;
        CairoDrawSurface::StrokePath();
    }
    void FillPath() override
    {
        ++primitives;
        CairoDrawSurface::FillPath();
    }
    void SetLineWidth(double width) override
    {
        // Both values are kept because a widget may set several widths in one drawing: lineWidth
        // is the last one, widest the largest. Widths of 1, 7.5 and 3 in turn would leave 3 and
        // 7.5.
        lineWidth = width;
        widest = std::max(widest, width);
        CairoDrawSurface::SetLineWidth(width);
    }
    void SetAntialias(int mode) override
    {
        antialias = mode;
        CairoDrawSurface::SetAntialias(mode);
    }

    long long primitives = 0;
    double lineWidth = 0.0;
    double widest = 0.0;
    // Starts at -1, which none of the expected modes equals, so a drawer that sets no mode cannot
    // pass by accident.
    int antialias = -1;
};

// Draws the widget on an image of its size and returns what was counted.
struct CDrawn
{
    long long primitives;
    double lineWidth;
    double widest;
    int antialias;
};
CDrawn DrawWidget(GUI::ILightWidget& widget)
{
    const Core::C2DSize size = widget.GetSize();
    // A widget may have a width or height of zero; the image is then made one pixel wide or high,
    // so there is still something to draw on.
    cairo_surface_t* image =
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(1, size.width), std::max(1, size.height));
    cairo_t* cairo = cairo_create(image);
    CDrawn drawn{};
    {
        // The inner scope ends the surface object before the cairo context it draws with is
        // destroyed. The counts are copied out while it still exists.
        CCountingSurface surface(cairo);
        widget.GetGraphics().GetDrawer().Draw(surface);
        drawn = {surface.primitives, surface.lineWidth, surface.widest, surface.antialias};
    }
    cairo_destroy(cairo);
    cairo_surface_destroy(image);
    return drawn;
}

// Two model curves, a surface and a parameter description.
const char* const kModel =
    "<PARAM id=\"p\" max=\"10\"/><CURVE id=\"c\"/><CURVE id=\"d\"/><SURFACE id=\"s\"/>";
} // namespace

class GraphElementsTest : public SkinUIFactoryTest
{
protected:
    bool LoadGraph(const std::string& elements)
    {
        // Emptying the model lets a test load the same ids again in a loop, and emptying the log
        // makes Problems() speak of the latest load alone.
        host.data.Clear();
        log.entries.clear();
        return Load(std::string("<SKIN>") + kModel + elements + "</SKIN>");
    }
    // Returns the first child that is a W or derives from it, or null. When a skin holds two
    // widgets of one type, the test gets the earlier one.
    template <class W> W* Find()
    {
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            host.root.CreateChildIterator());
        for (children->Reset(); !children->IsDone(); children->Next())
        {
            if (auto* widget = dynamic_cast<W*>(children->GetValue()))
                return widget;
        }
        return nullptr;
    }
    // Collects the text of every entry above or below information level, so a warning counts as a
    // problem just as an error does.
    std::vector<std::string> Problems() const
    {
        std::vector<std::string> texts;
        for (const CRecordingLog::Entry& entry : log.entries)
        {
            if (entry.level != Core::IMessageLog::InfoLevel)
                texts.push_back(entry.text);
        }
        return texts;
    }
    // Gives a parameter that can be written. For a read-only one such as "g.x_extra_pixels" the
    // result is null, and ConstParam has to be used instead.
    DataModel::ICaptureParam* Param(const char* name)
    {
        return host.data.GetModel().GetObjectsDictionary()->GetParam(name, false);
    }
    DataModel::IConstCaptureParam* ConstParam(const char* name)
    {
        return host.data.GetModel().GetObjectsDictionary()->GetConstParam(name, false);
    }
};

TEST_F(GraphElementsTest, EachTagCreatesItsWidgetBoundToItsModelObjects)
{
    // The dictionary is fetched on each call and not stored, since it is needed inside a row's
    // check, after that row's load.
    const auto dictionary = [this] { return host.data.GetModel().GetObjectsDictionary(); };
    const struct
    {
        const char* element;
        // Evaluated after the row has been loaded, so the lookups inside see the new widgets. The
        // XY row also requires two different curves, which catches both axes being tied to the
        // same one.
        std::function<bool()> bound;
    } rows[] = {
        {"<CURVE_GRAPH curve_id=\"c\"/>",
         [&] { return Find<Widgets::CGUICurveViewer>()->GetCurveViewer().GetCurve() != nullptr; }},
        {"<XY_CURVES_GRAPH x_curve_id=\"c\" y_curve_id=\"d\"/>",
         [&]
         {
             auto* graph = Find<Widgets::CXYCurvesViewer>();
             return graph->GetXCurveViewer().GetCurve() != nullptr &&
                    graph->GetYCurveViewer().GetCurve() != graph->GetXCurveViewer().GetCurve();
         }},
        {"<CURVE_OVER_TIME_COLOR_MAP curve_id=\"c\"/>",
         [&] { return Find<Widgets::CGUICurveOverTimeColorMap>()->GetViewer().GetCurve() != nullptr; }},
        {"<SURFACE_COLORMAP_2DPLOT surface_id=\"s\"/>",
         [&] { return Find<Widgets::CGUISurfaceColorMap>()->GetViewer().GetSurface() != nullptr; }},
        {"<CURVE_GRID curve_id=\"c\"/>",
         [&] { return Find<Widgets::CGUICurveGridViewer>()->GetViewer().GetCurve() != nullptr; }},
        {"<CURVE_XSCALE curve_id=\"c\"/>",
         [&] { return Find<Widgets::CGUIXCurveRuler>()->GetViewer().GetCurve() != nullptr; }},
        {"<CURVE_YSCALE curve_id=\"c\"/>",
         [&] { return Find<Widgets::CGUIYCurveRuler>()->GetViewer().GetCurve() != nullptr; }},
        {"<COLOR_SCALE param_info_id=\"p\"/>",
         [&]
         {
             return Find<Widgets::CGUIColorScaleViewer>()->GetConfig().GetParamInfo() ==
                    dictionary()->GetParamInfo("p", false);
         }},
    };
    for (const auto& row : rows)
    {
        ASSERT_TRUE(LoadGraph(row.element)) << row.element;
        EXPECT_TRUE(row.bound()) << row.element;
        // The text after << is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(Problems().empty()) << row.element << ": " << Problems().front();
    }
}

TEST_F(GraphElementsTest, CurveGraphDrawerAttributesAtScale)
{
    const struct
    {
        // Scaling multiplies the line width: 1.5 at scaling 2 gives 3.0, and with neither
        // attribute the width is 1.0. Mode names are case-sensitive: "fast" gives 4, while "Fast"
        // is not recognised and gives 6, the same as no attribute.
        const char* attributes;
        double lineWidth;
        int antialias;
    } rows[] = {
        {"", 1.0, 6},
        {"scaling=\"2\" line_width=\"1.5\"", 3.0, 6},
        {"anti_alias_mode=\"fast\"", 1.0, 4},
        {"anti_alias_mode=\"Fast\"", 1.0, 6},
    };
    for (const auto& row : rows)
    {
        ASSERT_TRUE(LoadGraph(std::string("<CURVE_GRAPH curve_id=\"c\" width=\"50\" height=\"20\" ") +
                              row.attributes + "/>"))
            << row.attributes;
        auto* graph = Find<Widgets::CGUICurveViewer>();
        ASSERT_NE(graph, nullptr);
        const CDrawn drawn = DrawWidget(*graph);
        // Makes sure something was drawn, so that the width and mode compared below come from a
        // real drawing.
        EXPECT_GT(drawn.primitives, 0) << row.attributes;
        EXPECT_DOUBLE_EQ(drawn.lineWidth, row.lineWidth) << row.attributes;
        EXPECT_EQ(drawn.antialias, row.antialias) << row.attributes;
    }
}

TEST_F(GraphElementsTest, GridLineWidthsAreScaledWithoutRounding)
{
    const struct
    {
        // The first two products are 2 × 1.5 = 3.0 and 5 × 1.5 = 7.5; a rounded width would miss
        // 7.5. A width of "NaN" counts as 1, which scaling 2 turns into 2.0. The strings are left
        // open because the size and the closing bracket are added when loading.
        const char* element;
        double widest;
    } rows[] = {
        {"<GRID x_param_info_id=\"p\" line_width=\"2\" scaling=\"1.5\"", 3.0},
        {"<GRID x_param_info_id=\"p\" line_width=\"2\" origin_line_width=\"5\" scaling=\"1.5\"", 7.5},
        {"<GRID x_param_info_id=\"p\" line_width=\"NaN\" scaling=\"2\"", 2.0},
    };
    for (const auto& row : rows)
    {
        ASSERT_TRUE(LoadGraph(std::string(row.element) + " width=\"64\" height=\"64\"/>")) << row.element;
        std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(
            host.root.CreateChildIterator());
        // The grid is the only element loaded, so the first child is the one to draw. The largest
        // width is compared because the origin line need not be the last one drawn.
        children->Reset();
        ASSERT_FALSE(children->IsDone());
        EXPECT_DOUBLE_EQ(DrawWidget(*children->GetValue()).widest, row.widest) << row.element;
    }
}

TEST_F(GraphElementsTest, RulerLabelsAlignToTheTopOfAHorizontalRulerAndTheRightOfAVerticalOne)
{
    // The same three values serve both directions: start is left or top, end is right or bottom.
    constexpr int kStart = 0, kCentre = 1, kEnd = 2;
    const struct
    {
        // The alignment left out depends on the orientation: centre and top for a horizontal
        // ruler, right and centre for a vertical one. "Bottom" with a capital is not taken as
        // "bottom" and gives centre, not the default top. The third and fourth rows both end up
        // centred vertically, yet only the fourth, which writes its alignments out, reports
        // IsCentered().
        const char* attributes;
        int horizontal;
        int vertical;
        bool centered;
    } rows[] = {
        {"", kCentre, kStart, false},
        {"text_h_align=\"center\" text_v_align=\"Bottom\"", kCentre, kCentre, true},
        {"orientation=\"vertical\"", kEnd, kCentre, false},
        {"orientation=\"vertical\" text_h_align=\"left\" text_v_align=\"center\"", kStart, kCentre, true},
        {"orientation=\"vertical\" text_v_align=\"bottom\"", kEnd, kEnd, false},
    };
    for (const auto& row : rows)
    {
        ASSERT_TRUE(LoadGraph(std::string("<RULER param_info_id=\"p\" ") + row.attributes + "/>"))
            << row.attributes;
        auto* ruler = Find<Widgets::CGUIRuler>();
        ASSERT_NE(ruler, nullptr);
        const Graphics::CTextLayoutOptions layout =
            ruler->GetRulerGraphics().GetTextDrawer().GetLayoutOptions();
        EXPECT_EQ(layout.horizontalAlignment, row.horizontal) << row.attributes;
        EXPECT_EQ(layout.verticalAlignment, row.vertical) << row.attributes;
        EXPECT_EQ(ruler->GetRulerGraphics().IsCentered(), row.centered) << row.attributes;
    }
}

TEST_F(GraphElementsTest, PublishedExtraPixelsAntiAliasAndOrientation)
{
    ASSERT_TRUE(LoadGraph("<EXPOSED_OBJECTS object_ids=\"g.x_extra_pixels;g.y_extra_pixels;g.anti_alias;"
                          "g.orientation;g.x_zoom;h.orientation\"/>"
                          "<CURVE_GRAPH id=\"g\" curve_id=\"c\" width=\"200\" height=\"50\" x_zoom=\"3\" "
                          "anti_alias=\"0\" orientation=\"vertical\"/>"
                          "<CURVE_GRID id=\"h\" curve_id=\"c\" orientation=\"Vertical\"/>"));
    // The extra pixels are what zooming adds to the width: 200 × (3 - 1) = 400. Without a vertical
    // zoom the other axis has none.
    EXPECT_EQ(ConstParam("g.x_extra_pixels")->GetValue(), 400.0);
    EXPECT_EQ(ConstParam("g.y_extra_pixels")->GetValue(), 0.0);
    EXPECT_EQ(Param("g.x_extra_pixels"), nullptr) << "read-only";
    // Writing the zoom through the model must update the derived value at once: 200 × (1 - 1) = 0.
    Param("g.x_zoom")->SetValue(1.0);
    EXPECT_EQ(ConstParam("g.x_extra_pixels")->GetValue(), 0.0);
    auto* graph = Find<Widgets::CGUICurveViewer>();
    EXPECT_FALSE(graph->GetCurveGraphics().GetAntiAlias());
    // The attribute set the starting value to off; the published parameter must then reach the
    // same graphics object.
    Param("g.anti_alias")->SetValue(1.0);
    EXPECT_TRUE(graph->GetCurveGraphics().GetAntiAlias());
    EXPECT_EQ(Param("g.orientation")->GetValue(), 1.0);
    EXPECT_EQ(Param("h.orientation")->GetValue(), 0.0) << "only \"vertical\" is vertical";
}

TEST_F(GraphElementsTest, XYCurvesStyleAndPositionsCountWithHostileCountsDrawBounded)
{
    ASSERT_TRUE(LoadGraph("<EXPOSED_OBJECTS object_ids=\"a.positions_count;a.graph_style;b.graph_style\"/>"
                          "<XY_CURVES_GRAPH id=\"a\" x_curve_id=\"c\" y_curve_id=\"d\" width=\"64\" "
                          "height=\"64\" graph_style=\"curve\"/>"
                          "<XY_CURVES_GRAPH id=\"b\" graph_style=\"Curve\"/>"));
    // No count is given in the element, so this is the default. Below, "curve" reads back as 1 and
    // "Curve" as 0, since the style name is case-sensitive too.
    EXPECT_EQ(Param("a.positions_count")->GetValue(), 1024.0);
    EXPECT_EQ(Param("a.graph_style")->GetValue(), 1.0);
    EXPECT_EQ(Param("b.graph_style")->GetValue(), 0.0);
    auto* graph = Find<Widgets::CXYCurvesViewer>();
    ASSERT_NE(graph, nullptr);
    // The styles are strings so that the failure message can print them; atof turns them into the
    // value to write. Both styles are tried with both counts, as each may draw its points in its
    // own way.
    for (const char* style : {"1", "0"})
    {
        Param("a.graph_style")->SetValue(std::atof(style));
        for (double count : {static_cast<double>(std::numeric_limits<int>::max()), std::nan("")})
        {
            Param("a.positions_count")->SetValue(count);
            // NaN has no integer value, and converting it directly is undefined in C++, so the
            // count must come out as something usable, at least zero. The largest int is a legal
            // count, and there the number of paths drawn has to stay within kMaxPoints.
            EXPECT_GE(graph->GetXYCurvesGraphics().GetPositionsCount(), 0);
            EXPECT_LE(DrawWidget(*graph).primitives, Widgets::CXYCurvesGraphics::kMaxPoints) << style;
        }
    }
}

TEST_F(GraphElementsTest, PausedColourMapRestartsItsHistoryWhenResumed)
{
    ASSERT_TRUE(LoadGraph("<EXPOSED_OBJECTS object_ids=\"m.paused\"/>"
                          "<CURVE_OVER_TIME_COLOR_MAP id=\"m\" curve_id=\"c\" width=\"40\" height=\"20\" "
                          "paused=\"1\"/>"));
    auto* map = Find<Widgets::CGUICurveOverTimeColorMap>();
    ASSERT_NE(map, nullptr);
    // The attribute alone must pause the drawer, before the parameter is touched.
    EXPECT_TRUE(map->GetDrawer().IsPaused());
    DataModel::ICaptureParam* paused = Param("m.paused");
    EXPECT_EQ(paused->GetValue(), 1.0);
    paused->SetValue(0.0);
    EXPECT_FALSE(map->GetDrawer().IsPaused());
    // A write position of -1 stands for no column written yet. Resuming therefore does not
    // continue the old picture.
    EXPECT_EQ(map->GetDrawer().GetWritePosition(), -1) << "the history starts again empty";
    paused->SetValue(1.0);
    EXPECT_TRUE(map->GetDrawer().IsPaused());
}

TEST_F(GraphElementsTest, HostileAttributesLoadAndDrawBounded)
{
    // Each element gets values far outside any sensible range: huge or negative counts, margins at
    // both ends of int, and sizes and rates up to 1e300. The load result is not asserted; the
    // widget count at the end shows that every element still made its widget.
    LoadGraph("<EXPOSED_OBJECTS object_ids=\"x.positions_count;g.x_subdiv_count;h.x_positions_count\"/>"
              "<CURVE_GRAPH curve_id=\"c\" x_zoom=\"1e300\" line_width=\"1e12\" sample_rate=\"nan\" "
              "width=\"1e12\" height=\"40\"/>"
              "<XY_CURVES_GRAPH id=\"x\" x_curve_id=\"c\" y_curve_id=\"d\" positions_count=\"2147483647\" "
              "x_curve.x_positions_count=\"-7\" width=\"64\" height=\"64\"/>"
              "<CURVE_OVER_TIME_COLOR_MAP curve_id=\"c\" duration_ms=\"-1\" sample_rate=\"1e300\" "
              "width=\"64\" height=\"1e12\"/>"
              "<SURFACE_COLORMAP_2DPLOT surface_id=\"s\" z_scale=\"log\" x_positions_count=\"2147483647\" "
              "width=\"64\" height=\"64\"/>"
              "<CURVE_GRID id=\"g\" curve_id=\"c\" x_subdiv_count=\"2147483647\" width=\"64\" height=\"64\"/>"
              "<CURVE_XSCALE curve_id=\"c\" h_margin=\"-2147483648\" x_positions_count=\"2147483647\" "
              "width=\"64\" height=\"12\"/>"
              "<CURVE_YSCALE curve_id=\"c\" v_margin=\"2147483647\" width=\"20\" height=\"64\"/>"
              "<COLOR_SCALE id=\"h\" param_info_id=\"p\" positions_count=\"2147483647\" width=\"64\" "
              "height=\"8\"/>");
    for (const char* name : {"x.positions_count", "g.x_subdiv_count", "h.x_positions_count"})
    {
        // Names that give no writable parameter are passed over. The others receive NaN on top of
        // the values loaded, just before drawing.
        if (DataModel::ICaptureParam* param = Param(name))
            param->SetValue(std::nan(""));
    }
    std::unique_ptr<Containers::I2WaysIterator<GUI::ILightWidget>> children(host.root.CreateChildIterator());
    int drawn = 0;
    // The counter goes up after the body, so a failure names the widget by its index from zero,
    // and after the loop it holds the total. The limit is 131,072 paths per widget, far below the
    // 2,147,483,647 positions asked for.
    for (children->Reset(); !children->IsDone(); children->Next(), ++drawn)
        EXPECT_LE(DrawWidget(*children->GetValue()).primitives, 1 << 17) << "widget " << drawn;
    EXPECT_EQ(drawn, 8);
}
} // namespace Orvik::AppEngine::Testing
