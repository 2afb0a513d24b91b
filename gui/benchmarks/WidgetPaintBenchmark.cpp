// Time to invalidate, paint and present a 1000 x 700 root holding 200
// framework child widgets, a quarter of them translucent, on the headless
// back-end at scale 1 and 2.
#include "graphics/C2DGraphicsBase.h"
#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/IDrawPatternSelect.h"
#include "graphics/IDrawSurface.h"
#include "gui/CWidget.h"
#include "gui/CWidgetAdapter.h"
#include "windowing/core/Layer.h"
#include "windowing/core/Monitors.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using namespace Orvik;

// 20 columns by 10 rows make the 200 children.
constexpr int kColumns = 20;
constexpr int kRows = 10;

class CFillGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CFillGraphics(double alpha) : m_alpha(alpha) {}

    void Draw(Graphics::IDrawSurface& surface) override
    {
        surface.GetSource().SetRGBA(0.8, 0.85, 0.9, m_alpha);
        Graphics::FillRect(surface, Core::C2DRectangle(Core::C2DPoint(), GetSize()));
    }
    bool IsOpaque(const Core::C2DPoint&) const override { return m_alpha >= 1.0; }
    bool IsTransparent() const override { return m_alpha < 1.0; }

private:
    double m_alpha;
};

// A framework child widget that owns its graphics and hands out a pointer to the member, valid as
// long as the widget lives. It can be created only inside another widget; CreateInWindow refuses.
class CFilledWidget : public GUI::CWidget
{
public:
    explicit CFilledWidget(double alpha) : m_graphics(alpha) {}

    bool CreateInWidget(GUI::IWidget* parent) override { return Create(parent, false, false, 0); }
    bool CreateInWindow(GUI::IWindow*) override { return false; }
    Graphics::I2DGraphics* GetGraphics() override { return &m_graphics; }

private:
    CFillGraphics m_graphics;
};

void InvalidatePaintAndPresent(benchmark::State& state)
{
    // The argument is the scale itself as a whole number: 2 gives 192 DPI.
    const auto dpi = static_cast<wl::UINT>(96 * state.range(0));
    // The back-end has to be chosen before the monitor, the class and the window are set up, as
    // these belong to it.
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    wl::headless::SetMonitors(
        {wl::MonitorInfo{wl::RECT{0, 0, 2560, 1600}, wl::RECT{0, 0, 2560, 1600}, dpi, true}});
    wl::WNDCLASSEX rootClass;
    rootClass.lpfnWndProc = &wl::DefWindowProc;
    rootClass.lpszClassName = "BenchmarkRoot";
    wl::RegisterClassEx(&rootClass);
    const wl::HWND root =
        wl::CreateWindowEx(0, "BenchmarkRoot", "root", wl::WS_POPUP | wl::WS_VISIBLE, 0, 0,
                           1000 * static_cast<int>(state.range(0)), 700 * static_cast<int>(state.range(0)),
                           nullptr, nullptr, nullptr, nullptr);
    GUI::IWidget* const host = GUI::CWidgetAdapter::GetOrCreate(root);
    // Owns the children, which must stay alive while the loop paints them.
    std::vector<std::unique_ptr<CFilledWidget>> children;
    for (int row = 0; row < kRows; ++row)
    {
        for (int column = 0; column < kColumns; ++column)
        {
            // Every fourth index is translucent, 50 in total. As a row has 20 columns, these are
            // columns 0, 4, 8, 12 and 16 of each row.
            const bool translucent = (row * kColumns + column) % 4 == 0;
            auto child = std::make_unique<CFilledWidget>(translucent ? 0.5 : 1.0);
            // Cells of 50 x 70 cover the 1000 x 700 root, and a size of 46 x 66 leaves 4 units
            // between neighbours.
            child->SetPosition({column * 50, row * 70});
            child->SetSize({46, 66});
            child->CreateInWidget(host);
            children.push_back(std::move(child));
        }
    }
    // Works off the messages from creating the children, so that the first timed pass does not
    // include them.
    wl::headless::Pump();
    for (auto _ : state)
    {
        // The rectangle is in device pixels, so it grows with the scale to cover the whole root
        // window: 2000 x 1400 at scale 2.
        host->InvalidateNativeRect(Core::C2DRectangle(0, 0, 1000 * static_cast<int>(state.range(0)),
                                                      700 * static_cast<int>(state.range(0))),
                                   true);
        wl::headless::Pump();
    }
    // The children must go before the layer is released; left to the end of the function, the
    // vector would destroy them after it.
    children.clear();
    wl::ReleaseLayer();
}
BENCHMARK(InvalidatePaintAndPresent)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
} // namespace
