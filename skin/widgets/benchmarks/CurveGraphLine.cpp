// Time to draw a curve graph 1000 pixels wide as an anti-aliased line onto
// an image surface: one sample per pixel of a formula curve, through a
// logarithmic X axis, with the skin's anti-aliasing modes (6 best, the
// default; 4 fast) and the sampling alone for comparison.
#include "skin/widgets/CGUICurveViewer.h"

#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "graphics/CairoDrawSurface.h"
#include "math/FormulaBuilders.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>

namespace
{
using namespace Orvik;

constexpr int kWidth = 1000;
constexpr int kHeight = 300;

// A response-like curve over 20 Hz to 20 kHz on a logarithmic axis.
struct CGraph
{
    CGraph()
    {
        curve.SetValue(*std::unique_ptr<Math::IFunction>(
            BuildFunctionFromFormula("12*sin(x/700)*exp(-x/9000)+3*cos(x/90)", "x")));
        curve.GetWritableInfo().SetXInfo(
            DataModel::Objects::CParamInfo(DataModel::Objects::kParamTypeReal, 20, 20000));
        curve.GetWritableInfo().SetYInfo(
            DataModel::Objects::CParamInfo(DataModel::Objects::kParamTypeReal, -24, 24));
        widget.GetCurveViewer().Connect(&curve);
        widget.GetCurveViewer().GetXConfig().SetLogScale(true);
        widget.GetCurveGraphics().SetSize({kWidth, kHeight});
        widget.GetCurveGraphics().SetAntiAlias(true);
        widget.GetCurveGraphics().SetColor({30, 144, 255});
    }

    DataModel::Objects::CCaptureCurve curve;
    DataModel::GUIWidgets::CGUICurveViewer widget;
};

void CurveGraphLine(benchmark::State& state)
{
    CGraph graph;
    graph.widget.GetCurveGraphics().SetAntiAliasMode(static_cast<int>(state.range(0)));
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kWidth, kHeight);
    cairo_t* cairo = cairo_create(image);
    Graphics::CairoDrawSurface surface(cairo);
    cairo_destroy(cairo);
    for (auto _ : state)
    {
        graph.widget.GetGraphics().Draw(surface);
        cairo_surface_flush(image);
    }
    cairo_surface_destroy(image);
}
BENCHMARK(CurveGraphLine)->Arg(6)->Arg(4)->Unit(benchmark::kMillisecond);

// The samples alone: the curve evaluated through both axes per pixel.
void CurveGraphSampling(benchmark::State& state)
{
    CGraph graph;
    const DataModel::Controls::ICurveViewer& viewer = graph.widget.GetCurveViewer();
    for (auto _ : state)
    {
        double sum = 0.0;
        for (int u = 0; u < kWidth; ++u)
        {
            sum += viewer.GetPositionAt(u / (kWidth - 1.0), false);
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(CurveGraphSampling)->Unit(benchmark::kMillisecond);
} // namespace
