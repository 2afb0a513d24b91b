// Text measuring (with a font just made, and again with a font measured
// before), a text drawer's Draw, fitting a long text into a drawer in each
// fit mode, and an adapted surface made and detached on a window DC as
// every paint does.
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
#include <string>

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

// A fixed text behind the value interface; it never changes, so nothing here raises the event.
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
        // Walks through the sizes 8 to 40 and starts again, so two iterations in a row never use
        // the same size. The font is made inside the loop, and its construction is timed too.
        size = size == 40 ? 8 : size + 1;
        // Without a surface the text is measured on the shared one, so taking its lock is part of
        // the time.
        benchmark::DoNotOptimize(MeasureText("Output level -12.5 dB", &font, nullptr, 1.0));
    }
}
BENCHMARK(MeasureTextCold);

void MeasureTextCached(benchmark::State& state)
{
    CFont font(Description(12));
    // Measures once before the timing starts, so the loop sees only repeats with the same font and
    // text.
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
    // The text is declared before the drawer and so outlives it.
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

class LongTextValue : public Orvik::Core::TIConstValue<const char*>
{
public:
    explicit LongTextValue(std::size_t length)
    {
        while (m_text.size() < length)
        {
            // Whole phrases of 38 bytes are added until the length is reached and the excess is
            // cut: for 1000 bytes that is 27 phrases, or 1026 bytes. The phrase is plain ASCII, so
            // the cut cannot split a code point.
            m_text += "Output level -12.5 dB, wet mix (40 %) ";
        }
        m_text.resize(length);
    }
    // The pointer stays valid for the life of the object, as the string is not changed after the
    // constructor.
    const char* GetValue() const override { return m_text.c_str(); }
    Orvik::Core::IEventProvider& GetValueChangedEvent() override { return m_changed; }

private:
    std::string m_text;
    Orvik::Core::CEventProvider m_changed;
};

// A text of range(0) bytes drawn into a 200-pixel drawer: the fit is made
// on every draw.
void FitText(benchmark::State& state, int mode)
{
    LongTextValue text(static_cast<std::size_t>(state.range(0)));
    CTextDrawer drawer(text, false);
    drawer.SetSize({200, 20});
    drawer.SetFitMode(mode);
    CDIBBitmap bitmap({200, 20}, 32);
    const std::unique_ptr<IDrawSurface> surface(bitmap.CreateDrawSurface());
    for (auto _ : state)
    {
        // The text is far wider than the drawer at both lengths, so each draw has to shorten it.
        drawer.Draw(*surface);
        surface->Flush();
    }
}
BENCHMARK_CAPTURE(FitText, truncate, CTextDrawer::kFitTruncate)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FitText, ellipsis, CTextDrawer::kFitEllipsis)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(FitText, abbreviate, CTextDrawer::kFitAbbreviate)
    ->Arg(1000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond);

void AdaptedSurfaceOnWindowDC(benchmark::State& state)
{
    // The layer and the headless backend come first, as the class and the window are made through
    // them; at the end the window goes before the layer is released.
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
        // Detach hands back the device context that ReleaseDC needs. The surface object itself is
        // destroyed after that, at the end of the iteration, so its destruction is timed as well.
        wl::ReleaseDC(window, surface->Detach());
    }
    wl::DestroyWindow(window);
    wl::ReleaseLayer();
}
BENCHMARK(AdaptedSurfaceOnWindowDC);
} // namespace
