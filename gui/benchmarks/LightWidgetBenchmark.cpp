// Time to repaint an adapter window holding 500 light widgets (a tenth of
// them buffered, a fifth translucent), filled or showing a text, on the
// headless back-end at scales 1, 1.5 and 2, and to route one mouse move
// through a tree eight levels deep.
#include "graphics/C2DGraphicsBase.h"
#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/IDrawPatternSelect.h"
#include "graphics/IDrawSurface.h"
#include "gui/CLightWidget.h"
#include "gui/CLightWidgetAdapter.h"
#include "gui/CTextLightWidget.h"
#include "gui/CWidgetAdapter.h"
#include "gui/dragdrop/CDragDropMouseEvent.h"
#include "windowing/core/Layer.h"
#include "windowing/core/Monitors.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace
{
using namespace Orvik;

// 25 columns by 20 rows make the 500 widgets of the repaint benchmarks.
constexpr int kColumns = 25;
constexpr int kRows = 20;
constexpr int kDepth = 8;
constexpr int kSiblings = 4;

// Fills its whole area with one colour whose alpha is the constructor's value times the opacity
// set later.
class CFillGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CFillGraphics(double alpha) : m_alpha(alpha) {}

    void Draw(Graphics::IDrawSurface& surface) override
    {
        surface.GetSource().SetRGBA(0.8, 0.85, 0.9, m_alpha * m_opacity);
        Graphics::FillRect(surface, Core::C2DRectangle(Core::C2DPoint(), GetSize()));
    }
    bool IsOpaque(const Core::C2DPoint&) const override { return m_alpha >= 1.0; }
    bool IsTransparent() const override { return m_alpha < 1.0; }
    bool SetOpacity(double opacity) override
    {
        m_opacity = opacity;
        return true;
    }

private:
    double m_alpha;
    double m_opacity = 1.0;
};

// Connecting happens in this constructor's body because m_graphics does not exist yet while the
// base is being built. The destructor disconnects while the member is still alive.
class CFilledWidget : public GUI::CLightWidget
{
public:
    explicit CFilledWidget(double alpha) : m_graphics(alpha) { ConnectGraphics(); }
    ~CFilledWidget() override { DisconnectGraphics(); }
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

private:
    CFillGraphics m_graphics;
};

// The headless layer with one monitor at the scale and a visible top-level
// window of the size in logical units.
class CScreen
{
public:
    CScreen(double scale, int width, int height)
    {
        // The layer and the headless back-end come first, so that the monitor, the class and the
        // window below are set up on that back-end.
        wl::AcquireLayer();
        wl::headless::UseHeadlessBackend();
        // Scale 1.5 gives 144 DPI.
        const auto dpi = static_cast<wl::UINT>(96 * scale);
        wl::headless::SetMonitors(
            {wl::MonitorInfo{wl::RECT{0, 0, 2560, 1600}, wl::RECT{0, 0, 2560, 1600}, dpi, true}});
        wl::WNDCLASSEX rootClass;
        rootClass.lpfnWndProc = &wl::DefWindowProc;
        rootClass.lpszClassName = "LightBenchmarkRoot";
        wl::RegisterClassEx(&rootClass);
        // The window is created in device pixels: 1000 x 700 logical units at scale 1.5 are 1500 x
        // 1050.
        const wl::HWND window =
            wl::CreateWindowEx(0, "LightBenchmarkRoot", "root", wl::WS_POPUP | wl::WS_VISIBLE, 0, 0,
                               static_cast<int>(width * scale), static_cast<int>(height * scale), nullptr,
                               nullptr, nullptr, nullptr);
        host = GUI::CWidgetAdapter::GetOrCreate(window);
    }
    ~CScreen() { wl::ReleaseLayer(); }
    // A copy would release the layer a second time in its destructor.
    CScreen(const CScreen&) = delete;
    CScreen& operator=(const CScreen&) = delete;

    // Set by the constructor; CScreen does not delete it.
    GUI::IWidget* host = nullptr;
};

CFilledWidget* MakeFilledWidget(int, bool translucent)
{
    return new CFilledWidget(translucent ? 0.5 : 1.0);
}

GUI::CLightWidget* MakeTextWidget(int index, bool translucent)
{
    auto* const widget = new GUI::LightWidgets::CTextLightWidget(translucent, false);
    // Gives 60 different texts over the 500 widgets; index 97 shows "-37.5 dB".
    widget->GetText().SetValue(("-" + std::to_string(index % 60) + ".5 dB").c_str());
    return widget;
}

// Repaints 500 widgets made by make (with their index and whether they are
// translucent) at the scale range(0) / 100.
template <class Make> void RepaintFiveHundred(benchmark::State& state, Make make)
{
    // Benchmark arguments are integers, so the scale is passed in hundredths: 150 means 1.5.
    const double scale = static_cast<double>(state.range(0)) / 100.0;
    CScreen screen(scale, 1000, 700);
    {
        // Leaving this block destroys the adapter first, then the root it points to, and both
        // before the screen releases the layer.
        CFilledWidget root(1.0);
        root.SetSize({1000, 700});
        for (int index = 0; index < kColumns * kRows; ++index)
        {
            // Remainder 1 of 5 picks 100 translucent widgets. The 50 buffered ones have indices
            // divisible by 10, so no widget is both.
            const bool translucent = index % 5 == 1;
            GUI::CLightWidget* const widget = make(index, translucent);
            // Cells of 40 x 35 fill the 1000 x 700 root exactly, with a gap of 4 between widgets.
            // Index 27 lands in column 2 of row 1, at (80, 35).
            widget->SetPosition({(index % kColumns) * 40, (index / kColumns) * 35});
            widget->SetSize({36, 31});
            widget->SetBuffered(index % 10 == 0);
            if (translucent)
            {
                widget->SetOpacity(0.5f);
            }
            root.AddChild(widget, 1, nullptr);
        }
        GUI::CLightWidgetAdapter adapter(&root, false);
        adapter.CreateInWidget(screen.host);
        // Handles the messages left over from creation before timing starts, so that the loop
        // measures repaints only.
        wl::headless::Pump();
        for (auto _ : state)
        {
            root.Invalidate();
            wl::headless::Pump();
        }
    }
}

void RepaintFiveHundredLightWidgets(benchmark::State& state)
{
    RepaintFiveHundred(state, MakeFilledWidget);
}
BENCHMARK(RepaintFiveHundredLightWidgets)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMillisecond);

void RepaintFiveHundredTextLightWidgets(benchmark::State& state)
{
    RepaintFiveHundred(state, MakeTextWidget);
}
BENCHMARK(RepaintFiveHundredTextLightWidgets)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond);

// Builds a chain in which one widget of each level holds the next four, then sends moves straight
// to the adapter's mouse target without going through the message queue.
void RouteMouseMoveThroughEightLevels(benchmark::State& state)
{
    CScreen screen(1.0, 800, 800);
    {
        CFilledWidget root(0.0);
        root.SetSize({800, 800});
        GUI::CLightWidget* parent = &root;
        int size = 800;
        for (int level = 0; level < kDepth; ++level)
        {
            // Integer division gives 600, 450, 337, 252, 189, 141, 105 and 78 for the eight
            // levels.
            size = size * 3 / 4;
            GUI::CLightWidget* next = nullptr;
            for (int sibling = 0; sibling < kSiblings; ++sibling)
            {
                auto* widget = new CFilledWidget(1.0);
                widget->SetSize({size, size});
                // The last sibling sits at (4, 4) and the other three start at x = size, to its
                // right. A point at (40, 40) therefore misses those three on each level.
                widget->SetPosition({sibling == kSiblings - 1 ? 4 : size, 4});
                parent->AddChild(widget, 1, nullptr);
                next = widget;
            }
            // After the inner loop next is the last sibling, the one under the mouse, so the tree
            // deepens along the path of the event.
            parent = next;
        }
        GUI::CLightWidgetAdapter adapter(&root, false);
        adapter.CreateInWidget(screen.host);
        wl::headless::Pump();
        GUI::IMouseTarget& mouse = adapter.GetMouseTarget();
        int step = 0;
        for (auto _ : state)
        {
            // x alternates between 40 and 41, so consecutive moves differ in position. Eight
            // insets of 4 leave (8, 8) or (9, 8) in the innermost widget, well inside its 78
            // units.
            const GUI::CDragDropMouseEvent event(0, {40 + (step & 1), 40});
            mouse.OnMouseMove(event);
            ++step;
        }
    }
}
BENCHMARK(RouteMouseMoveThroughEightLevels)->Unit(benchmark::kMicrosecond);
} // namespace
