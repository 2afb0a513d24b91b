// Text measuring (with a font just made, and again with a font measured
// before), a text drawer's Draw, and an adapted surface made and detached
// on a window DC as every paint does.
#include "graphics/CAdaptedCairoSurface.h"
#include "graphics/CDIBBitmap.h"
#include "graphics/CFont.h"
#include "graphics/CTextDrawer.h"
#include "graphics/TextMeasuring.h"
#include "windowing/core/Layer.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/headless/HeadlessBackend.h"

#include "foundation/core/CEventProvider.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
using namespace Orvik::Graphics;

CFontDescription Description(int size)
{
    CFontDescription description;
    description.SetFaceName("DejaVu Sans");
    description.SetSize(size, 1);
    return description;
}

class TextValue : public Orvik::Core::TIConstValue<const char*>
{
public:
    const char* GetValue() const override { return "Output level -12.5 dB"; }
    Orvik::Core::IEventProvider& GetValueChangedEvent() override { return m_changed; }

private:
    Orvik::Core::CEventProvider m_changed;
};

void MeasureTextCold(benchmark::State& state)
{
    int size = 8;
    for (auto _ : state)
    {
        CFont font(Description(size));
        size = size == 40 ? 8 : size + 1;
        benchmark::DoNotOptimize(MeasureText("Output level -12.5 dB", &font, nullptr, 1.0));
    }
}
BENCHMARK(MeasureTextCold);

void MeasureTextCached(benchmark::State& state)
{
    CFont font(Description(12));
    MeasureText("Output level -12.5 dB", &font, nullptr, 1.0);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(MeasureText("Output level -12.5 dB", &font, nullptr, 1.0));
    }
}
BENCHMARK(MeasureTextCached);

void TextDrawerDraw(benchmark::State& state)
{
    TextValue text;
    CTextDrawer drawer(text, true);
    CDIBBitmap bitmap({200, 30}, 32);
    const std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
    for (auto _ : state)
    {
        drawer.Draw(*surface);
        surface->Flush();
    }
}
BENCHMARK(TextDrawerDraw);

void AdaptedSurfaceOnWindowDC(benchmark::State& state)
{
    wl::AcquireLayer();
    wl::headless::UseHeadlessBackend();
    wl::WNDCLASSEX windowClass;
    windowClass.lpfnWndProc = &wl::DefWindowProc;
    windowClass.lpszClassName = "AdaptedSurfaceBenchmark";
    wl::RegisterClassEx(&windowClass);
    const wl::HWND window = wl::CreateWindowEx(0, "AdaptedSurfaceBenchmark", "", wl::WS_VISIBLE, 0, 0, 400,
                                               300, nullptr, nullptr, nullptr, nullptr);
    for (auto _ : state)
    {
        const wl::HDC dc = wl::GetDC(window);
        std::unique_ptr<IAdaptedDrawSurface> surface(CreateAdaptedDrawSurface(dc));
        wl::ReleaseDC(window, surface->Detach());
    }
    wl::DestroyWindow(window);
    wl::ReleaseLayer();
}
BENCHMARK(AdaptedSurfaceOnWindowDC);
} // namespace
