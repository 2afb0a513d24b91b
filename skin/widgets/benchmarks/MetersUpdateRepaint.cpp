// Time to move 100 linear meters and 100 film-strip meters to new parameter
// values and repaint them: the parameter writes with everything they set off
// (positions, fills, frames, redraw requests), the repaint of every meter
// onto an image surface, and both together, as a meter bridge showing levels
// does at every display refresh.
#include "skin/widgets/CGUIImageParamLinearMeter.h"
#include "skin/widgets/CGUIImageParamMeter.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/CSharedBitmapResource.h"
#include "graphics/CairoDrawSurface.h"
#include "graphics/IDrawTransform.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using namespace Orvik;
using DataModel::GUIWidgets::CGUIImageParamLinearMeter;
using DataModel::GUIWidgets::CGUIImageParamMeter;

constexpr int kMeters = 100;
constexpr int kFrames = 64;
constexpr int kWidth = 16;
constexpr int kHeight = 120;

// A picture of one colour with a gradient down its columns.
Graphics::CSharedBitmapResource* Picture(int width, int height, std::uint32_t color)
{
    auto* const bitmap = new Graphics::CDIBBitmap(Core::C2DSize(width, height), 32);
    auto* const words = static_cast<std::uint32_t*>(bitmap->GetBits());
    // The row number fills the low byte and wraps after 256 rows, so row 300 adds 44. It is
    // combined by OR, so bits already set in the low byte of the colour stay set in every row.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            words[y * width + x] = color | static_cast<std::uint32_t>(y % 256);
    return new Graphics::CSharedBitmapResource(bitmap, 1.0, false, nullptr, "meter");
}

std::unique_ptr<DataModel::Objects::CCaptureParam> NewParam()
{
    auto param = std::make_unique<DataModel::Objects::CCaptureParam>();
    param->GetWritableInfo().Copy(
        DataModel::Objects::CParamInfo(DataModel::Objects::kParamTypeReal, 0, 1, 0));
    return param;
}

// Parameters alternate in one list: entry 2 * i drives linear meter i and entry 2 * i + 1 drives
// strip meter i, 200 in all. The meters keep raw pointers to them, which stay valid when the list
// grows because each parameter is allocated separately.
struct CMeters
{
    CMeters()
    {
        for (int i = 0; i < kMeters; ++i)
        {
            params.push_back(NewParam());
            auto linear = std::make_unique<CGUIImageParamLinearMeter>(params.back().get());
            linear->GetMeterGraphics().SetNormalImage(1, Picture(kWidth, kHeight, 0xFF200000u), nullptr);
            linear->GetMeterGraphics().SetSelectedImage(1, Picture(kWidth, kHeight, 0xFF00C000u), nullptr);
            linear->GetMeterGraphics().GetTrack().SetMarginBefore(2);
            linear->GetMeterGraphics().GetTrack().SetMarginAfter(2);
            linear->GetMeterGraphics().FitToImages();
            linears.push_back(std::move(linear));

            params.push_back(NewParam());
            auto strip = std::make_unique<CGUIImageParamMeter>(params.back().get());
            // The strip picture is 120 * 64 = 7,680 rows high, one meter height per frame, so this
            // count and the picture height must change together.
            strip->GetMeterGraphics().SetImagesCount(kFrames);
            strip->GetMeterGraphics().SetStateImage(1, Picture(kWidth, kHeight * kFrames, 0xFF0000C0u),
                                                    nullptr);
            strip->GetMeterGraphics().FitToImages();
            strips.push_back(std::move(strip));
        }
        // Wide enough for all 200 meters in one row: 2 * 100 * 16 = 3,200 pixels.
        image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2 * kMeters * kWidth, kHeight);
        cairo_t* const cairo = cairo_create(image);
        surface = std::make_unique<Graphics::CairoDrawSurface>(cairo);
        cairo_destroy(cairo);
    }
    // Tears down in order of use: the draw surface before its image, then both kinds of meter
    // before the parameters, which are destroyed last as a member.
    ~CMeters()
    {
        surface.reset();
        cairo_surface_destroy(image);
        strips.clear();
        linears.clear();
    }

    // Every meter to another level.
    void Update(int round)
    {
        // Each round moves a level by 7 of 120 steps, so it always differs from the round before.
        // Entry 0 gets 7 / 119, about 0.06, in round 1 and 14 / 119, about 0.12, in round 2.
        // Dividing by 119 makes the highest step exactly 1.
        for (std::size_t i = 0; i < params.size(); ++i)
            params[i]->SetValue(static_cast<double>((round * 7 + i) % kHeight) / (kHeight - 1));
    }

    // Each meter side by side.
    void Repaint()
    {
        // The meters are given no positions of their own here; moving the transform by one meter
        // width after each drawing places them side by side, with linear and strip meters
        // alternating.
        Graphics::IDrawTransform& transform = surface->GetTransform();
        for (int i = 0; i < kMeters; ++i)
        {
            linears[i]->GetRecursiveGraphics().Draw(*surface);
            transform.Translate(kWidth, 0);
            strips[i]->GetRecursiveGraphics().Draw(*surface);
            transform.Translate(kWidth, 0);
        }
        // Undoes the 200 moves of 16 pixels in one step. Without it the next repaint would start
        // 3,200 pixels to the right, beyond the image, and would time clipped drawing.
        transform.Translate(-2.0 * kMeters * kWidth, 0);
        // Brings any drawing cairo has deferred into the measured time.
        cairo_surface_flush(image);
    }

    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> params;
    std::vector<std::unique_ptr<CGUIImageParamLinearMeter>> linears;
    std::vector<std::unique_ptr<CGUIImageParamMeter>> strips;
    cairo_surface_t* image = nullptr;
    std::unique_ptr<Graphics::CairoDrawSurface> surface;
};

// Nothing is drawn here, so the result covers the parameter writes and what they trigger directly.
void MetersUpdate(benchmark::State& state)
{
    CMeters meters;
    int round = 0;
    for (auto _ : state)
        meters.Update(++round);
}
BENCHMARK(MetersUpdate)->Unit(benchmark::kMillisecond);

// The single update before the loop gives the meters varied levels to draw. The levels then stay
// fixed, so each iteration repeats the same repaint.
void MetersRepaint(benchmark::State& state)
{
    CMeters meters;
    meters.Update(1);
    for (auto _ : state)
        meters.Repaint();
}
BENCHMARK(MetersRepaint)->Unit(benchmark::kMillisecond);

// Every repaint follows a change of all levels, so work that an update leaves until the next
// drawing is counted here, which the two separate benchmarks could miss.
void MetersUpdateAndRepaint(benchmark::State& state)
{
    CMeters meters;
    int round = 0;
    for (auto _ : state)
    {
        meters.Update(++round);
        meters.Repaint();
    }
}
BENCHMARK(MetersUpdateAndRepaint)->Unit(benchmark::kMillisecond);
} // namespace
