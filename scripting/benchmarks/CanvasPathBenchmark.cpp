// A canvas render script of 10,000 path operations (2,500 small triangles
// over the view, filled and stroked) painting an 800 x 600 canvas at pixel
// scales 1 and 2, through the canvas drawer and the graphics script API.
#include "foundation/core/ICommand.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/IDrawSurface.h"
#include "scripting/engine/CASEngine.h"
#include "skin/ui/CScriptCanvasGraphics.h"
#include "windowing/core/Layer.h"
#include "windowing/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace Orvik;
using namespace Orvik::AngelScriptEngine;

// The triangles form a 50 by 50 grid: the last one, i = 2499, starts at x = 49 * 16 = 784 and y =
// 49 * 12 = 588 and reaches 798 and 598, just inside the view. Fill and stroke use the same path,
// which is cleared only after both.
constexpr const char* kRender = R"(
Ov::Graphics::Context@ c = Ov::Graphics::GetCurrentContext();
Ov::Graphics::DrawPath@ path = c.path;
c.source.SetRGB(0.2, 0.4, 0.8);
for (int i = 0; i < 2500; i++)
{
    double x = (i % 50) * 16;
    double y = (i / 50) * 12;
    path.MoveTo(x, y);
    path.LineTo(x + 14, y + 2);
    path.LineTo(x + 4, y + 10);
    path.Close();
}
c.FillPath();
c.StrokePath();
path.Clear();
)";

class CScriptCommand : public Core::ICommand
{
public:
    // Takes ownership of the script, which must not be null because Execute uses it unchecked.
    explicit CScriptCommand(IASScript* script) : m_script(script) {}
    void Execute() override { m_script->Run(nullptr); }

private:
    std::unique_ptr<IASScript> m_script;
};

void CanvasPaths(benchmark::State& state)
{
    const auto scale = int(state.range(0));
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    {
        // The inner block destroys the engine, canvas and surface before the layer is released.
        CASEngine engine;
        engine.Init(nullptr, true, false);
        // The script names Ov::Graphics types, so the API has to be in place before it is
        // compiled.
        engine.UseAPI("Ov::Graphics");
        CScriptCommand command(engine.CompileFunction(kRender, nullptr, "canvas", 1));
        AppEngine::CScriptCanvasGraphics canvas(&command, false);
        canvas.SetScale(scale);
        // Scale 2 gives 1600 x 1200, four times the pixels for the same script work.
        Graphics::CDIBBitmap bitmap(Core::C2DSize(800 * scale, 600 * scale), 32);
        const std::unique_ptr<Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
        for (auto _ : state)
        {
            canvas.Draw(*surface);
            surface->Flush();
        }
    }
    wl::ReleaseLayer();
}
} // namespace

BENCHMARK(CanvasPaths)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
