// Time to move 100 image knobs to new parameter values and repaint them: the
// parameter writes with everything they set off (positions, frames, redraw
// requests up the tree), the repaint of every knob onto an image surface,
// and both together, as a preset load or host automation does.
#include "skin/widgets/CGUIImageParamKnob.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/CSharedBitmapResource.h"
#include "graphics/CairoDrawSurface.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
using namespace Orvik;
using DataModel::GUIWidgets::CGUIImageParamKnob;

constexpr int kKnobs = 100;
constexpr int kFrames = 64;
constexpr int kSize = 32;

// A strip of 64 frames, each its own colour.
Graphics::CSharedBitmapResource* Strip()
{
    auto* const bitmap = new Graphics::CDIBBitmap(Core::C2DSize(kSize, kSize * kFrames), 32);
    auto* const words = static_cast<std::uint32_t*>(bitmap->GetBits());
    // The integer division y / 32 gives the frame of a row, and the frame times 4 becomes the red
    // byte: row 70 lies in frame 2 and gets red 8. The last frame, 63, gives 252, so the value
    // never spills into the alpha byte.
    for (int y = 0; y < kSize * kFrames; ++y)
        for (int x = 0; x < kSize; ++x)
            words[y * kSize + x] = 0xFF000000u | static_cast<std::uint32_t>(y / kSize * 4) << 16 | 0x40u;
    return new Graphics::CSharedBitmapResource(bitmap, 1.0, false, nullptr, "strip");
}

// Holds the parameters, the knobs bound to them by raw pointer and the image they are drawn on.
// Each benchmark builds its own set before its timed loop, so the setup is not measured.
struct CKnobs
{
    CKnobs()
    {
        for (int i = 0; i < kKnobs; ++i)
        {
            auto param = std::make_unique<DataModel::Objects::CCaptureParam>();
            param->GetWritableInfo().Copy(
                DataModel::Objects::CParamInfo(DataModel::Objects::kParamTypeReal, 0, 1, 0));
            auto knob = std::make_unique<CGUIImageParamKnob>(param.get(), nullptr);
            knob->GetKnobGraphics().SetImage(DataModel::GUIWidgets::PushableWidget::kNormal, Strip(),
                                             nullptr);
            knob->GetKnobGraphics().SetImagesCount(kFrames);
            knob->GetKnobGraphics().FitToImages();
            // Lays the knobs out in ten columns and ten rows: knob 37 goes to column 7, row 3, at
            // (224, 96). The 320 x 320 image below is just large enough for all of them.
            knob->SetPosition({(i % 10) * kSize, (i / 10) * kSize});
            params.push_back(std::move(param));
            knobs.push_back(std::move(knob));
        }
        image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 10 * kSize, 10 * kSize);
        cairo_t* const cairo = cairo_create(image);
        surface = std::make_unique<Graphics::CairoDrawSurface>(cairo);
        // Drops only the reference created here; later drawing relies on the draw surface keeping
        // its own.
        cairo_destroy(cairo);
    }
    // The draw surface goes before the image it draws on, and the knobs before the parameters they
    // point to.
    ~CKnobs()
    {
        surface.reset();
        cairo_surface_destroy(image);
        knobs.clear();
    }

    // Every knob to another frame.
    void Update(int round)
    {
        // Neighbouring knobs are one frame apart, and a new round moves each by one. In round 1,
        // knob 62 gets 63 / 63 = 1 and knob 63 wraps to 0.
        for (int i = 0; i < kKnobs; ++i)
            params[i]->SetValue(((round + i) % kFrames) / (kFrames - 1.0));
    }

    void Repaint()
    {
        for (const auto& knob : knobs)
            knob->GetRecursiveGraphics().Draw(*surface);
        // Completes any drawing cairo still holds back, so that its cost falls inside the measured
        // time.
        cairo_surface_flush(image);
    }

    std::vector<std::unique_ptr<DataModel::Objects::CCaptureParam>> params;
    std::vector<std::unique_ptr<CGUIImageParamKnob>> knobs;
    cairo_surface_t* image = nullptr;
    std::unique_ptr<Graphics::CairoDrawSurface> surface;
};

// The round grows with each iteration because repeating it would write values the parameters
// already have.
void KnobsUpdate(benchmark::State& state)
{
    CKnobs knobs;
    int round = 0;
    for (auto _ : state)
        knobs.Update(++round);
}
BENCHMARK(KnobsUpdate)->Unit(benchmark::kMillisecond);

// One update before the loop spreads the knobs over different frames; after that only drawing is
// timed.
void KnobsRepaint(benchmark::State& state)
{
    CKnobs knobs;
    knobs.Update(1);
    for (auto _ : state)
        knobs.Repaint();
}
BENCHMARK(KnobsRepaint)->Unit(benchmark::kMillisecond);

void KnobsUpdateAndRepaint(benchmark::State& state)
{
    CKnobs knobs;
    int round = 0;
    for (auto _ : state)
    {
        knobs.Update(++round);
        knobs.Repaint();
    }
}
BENCHMARK(KnobsUpdateAndRepaint)->Unit(benchmark::kMillisecond);
} // namespace
