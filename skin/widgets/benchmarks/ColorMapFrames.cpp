// Time of one 400 x 300 surface colour map frame (a surface sample per
// pixel, coloured and stretched onto an image surface) and of one tick of a
// 250 x 200 curve-over-time map (the curve sampled once per row and the
// columns due written), as a running display refreshes them.
#include "skin/widgets/CGUICurveOverTimeColorMap.h"
#include "skin/widgets/CGUISurfaceColorMap.h"

#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "graphics/CairoDrawSurface.h"
#include "math/CConstantBinaryFunction.h"
#include "math/CConstantFunction.h"
#include "system/IPreciseClock.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <memory>

namespace
{
using namespace Orvik;

const DataModel::Objects::CParamInfo kAxis(DataModel::Objects::kParamTypeReal, 0, 1, 0);

struct CImageSurface
{
    CImageSurface(int width, int height)
    {
        image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* const cairo = cairo_create(image);
        surface = std::make_unique<Graphics::CairoDrawSurface>(cairo);
        cairo_destroy(cairo);
    }
    ~CImageSurface()
    {
        surface.reset();
        cairo_surface_destroy(image);
    }
    cairo_surface_t* image = nullptr;
    std::unique_ptr<Graphics::CairoDrawSurface> surface;
};

void SurfaceColorMapFrame(benchmark::State& state)
{
    DataModel::Objects::CCaptureSurface surface(new Math::CConstantBinaryFunction(0.4));
    surface.GetWritableInfo().SetXInfo(kAxis);
    surface.GetWritableInfo().SetYInfo(kAxis);
    surface.GetWritableInfo().SetZInfo(kAxis);
    DataModel::GUIWidgets::CGUISurfaceColorMap map;
    map.GetViewer().Connect(&surface);
    map.SetSize({400, 300});
    map.GetDrawer().SetLowColor({0, 0, 128});
    map.GetDrawer().SetHighColor({255, 255, 0});
    CImageSurface target(400, 300);
    for (auto _ : state)
    {
        map.GetDrawer().Draw(*target.surface);
        cairo_surface_flush(target.image);
    }
}
BENCHMARK(SurfaceColorMapFrame)->Unit(benchmark::kMillisecond);

// A clock that moves 20 ms at every reading pair: each tick is due columns.
class CSteppingClock : public System::IPreciseClock
{
public:
    std::int64_t GetTicks() const override { return now; }
    std::int64_t GetFrequency() const override { return 1000; }
    std::int64_t now = 0;
};

void CurveOverTimeTick(benchmark::State& state)
{
    DataModel::Objects::CCaptureCurve curve;
    curve.GetWritableInfo().SetXInfo(kAxis);
    curve.GetWritableInfo().SetYInfo(kAxis);
    curve.SetValue(Math::CConstantFunction(0.6));
    CSteppingClock clock;
    DataModel::GUIWidgets::CGUICurveOverTimeColorMap map(nullptr, &clock);
    map.GetViewer().Connect(&curve);
    map.SetSize({250, 200});
    map.GetDrawer().OnTimer();
    for (auto _ : state)
    {
        // One tick of 50 ms: two or three columns of a 5 s map.
        clock.now += 50;
        map.GetDrawer().OnTimer();
    }
}
BENCHMARK(CurveOverTimeTick)->Unit(benchmark::kMillisecond);
} // namespace
