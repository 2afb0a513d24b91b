// Time from the start of the gallery skin's load to its first frame shown
// by the X server of $DISPLAY (xvfb-run -a), at scales 1 and 2, median of
// 20 loads, each stage apart: the pre-parse; the parse of the document alone
// (a parser without element handlers: includes, templates and repeats);
// the build (the load less that parse); the start (the widget attached and
// its first messages pumped); the first paint (until the server's pixels show
// the last grid cell, the drop target and the last collection item). Before
// each load the window is cleared to black on the server. Without a server it
// says so and ends.
#include "skin/ui/CGUISkinWidget.h"
#include "skin/ui/CSkinUIFactoryCustomWidgets.h"
#include "skin/ui/tests/CPaintingEngine.h"
#include "skin/ui/tests/CSwatchWidget.h"
#include "skin/ui/tests/FakeSkinAppServices.h"

#include "skin/parser/CSkinParser.h"
#include "system/CAllowedFolders.h"
#include "windowing/core/Layer.h"
#include "windowing/core/NativeBacked.h"
#include "windowing/core/Pump.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/x11/X11Backend.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Orvik;
using Clock = std::chrono::steady_clock;

const std::string kFolder = std::string(ORVIK_SKIN_UI_TEST_SKINS) + "/gallery";
const std::string kSkin = kFolder + "/gallery.xml";
constexpr int kWidth = 600;
constexpr int kHeight = 440;
constexpr int kLoads = 20;

struct CProbe
{
    int x, y;
    std::uint32_t color;
};

// Points of the gallery's last-drawn parts, in skin units, and their colours.
constexpr CProbe kProbes[] = {{398, 118, 0x3060C0}, {110, 160, 0x30A030}, {97, 215, 0x8040C0}};

double Milliseconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

std::uint32_t PixelAt(Display* display, Window window, int x, int y)
{
    XImage* const image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0xFFFFFFFF;
    const auto pixel = static_cast<std::uint32_t>(XGetPixel(image, 0, 0) & 0xFFFFFF);
    XDestroyImage(image);
    return pixel;
}

bool Shown(Display* display, Window window, int scale, bool drawn)
{
    for (const CProbe& probe : kProbes)
        if ((PixelAt(display, window, probe.x * scale, probe.y * scale) == probe.color) != drawn)
            return false;
    return true;
}

// Pumps the layer until the server shows the probes drawn (or cleared).
bool PumpUntilShown(Display* display, Window window, int scale, bool drawn)
{
    const Clock::time_point end = Clock::now() + std::chrono::seconds(5);
    while (Clock::now() < end)
    {
        wl::PumpPending(0);
        if (Shown(display, window, scale, drawn))
            return true;
    }
    return false;
}

struct CStages
{
    std::vector<double> preParse, parse, build, start, paint, total;
};

bool Measure(Display* display, wl::HWND root, int scale, CStages& stages)
{
    const auto window = static_cast<Window>(wl::GetNativeWindowId(root));
    System::CAllowedFolders folders;
    folders.AddReadFolder(kFolder.c_str());
    // The folder of the font the gallery loads.
    folders.AddReadFolder("/usr/share/fonts/truetype/dejavu");
    const AppEngine::Testing::CSwatchFactory swatches(wl::RGB(0x20, 0x80, 0x80));
    AppEngine::Testing::CPaintingEngineFactory engines;
    for (int load = 0; load < kLoads; ++load)
    {
        XSetWindowBackground(display, window, BlackPixel(display, DefaultScreen(display)));
        XClearWindow(display, window);
        XSync(display, False);
        if (!PumpUntilShown(display, window, scale, false))
            return false;
        auto widget = std::make_unique<AppEngine::CGUISkinWidget>();
        widget->SetShowMessages(false);
        widget->SetAllowedFolders(folders);
        AppEngine::AddCustomWidgetFactory(widget->GetFactory().GetElementsHandler(), "SWATCH", &swatches,
                                          false);
        widget->GetFactory().GetElementsHandler().GetModelFactory().SetScriptEngineFactory(&engines);
        AppEngine::CSkinParser parser(nullptr);
        parser.SetAllowedFolders(folders);

        const Clock::time_point begin = Clock::now();
        const bool preParsed = widget->PreParseSkinFile(kSkin.c_str()) != nullptr;
        const Clock::time_point preParsedAt = Clock::now();
        const bool parsed = parser.ParseFile(kSkin.c_str());
        const Clock::time_point parsedAt = Clock::now();
        const bool loaded = widget->LoadSkinFile(kSkin.c_str(), scale);
        const Clock::time_point builtAt = Clock::now();
        const bool attached = widget->AttachToParent(root);
        wl::PumpPending(0);
        const Clock::time_point startedAt = Clock::now();
        const bool shown = PumpUntilShown(display, window, scale, true);
        const Clock::time_point shownAt = Clock::now();
        if (!preParsed || !parsed || !loaded || !attached || !shown)
        {
            std::printf("load %d at scale %d failed: pre-parse %d parse %d load %d attach %d shown %d\n",
                        load, scale, preParsed, parsed, loaded, attached, shown);
            return false;
        }
        const double parse = Milliseconds(preParsedAt, parsedAt);
        stages.preParse.push_back(Milliseconds(begin, preParsedAt));
        stages.parse.push_back(parse);
        stages.build.push_back(Milliseconds(parsedAt, builtAt) - parse);
        stages.start.push_back(Milliseconds(builtAt, startedAt));
        stages.paint.push_back(Milliseconds(startedAt, shownAt));
        stages.total.push_back(Milliseconds(begin, shownAt) - parse);
        widget.reset();
        wl::PumpPending(0);
    }
    return true;
}
} // namespace

int main()
{
    wl::AcquireLayer();
    if (!wl::x11::UseX11Backend())
    {
        std::puts("no X server: run under xvfb-run -a");
        wl::ReleaseLayer();
        return 0;
    }
    Display* const display = XOpenDisplay(nullptr);
    AppEngine::Testing::CFakeGUIActionCreator actions;
    const AppEngine::Testing::CInstalledActionCreator installed{&actions};
    wl::WNDCLASSEX rootClass;
    rootClass.lpfnWndProc = &wl::DefWindowProc;
    rootClass.lpszClassName = "GalleryFirstFrameRoot";
    wl::RegisterClassEx(&rootClass);
    std::puts("gallery skin: load start to first frame on the server, median of 20 loads (ms)");
    std::puts("scale  pre-parse     parse     build     start  first paint     total");
    for (const int scale : {1, 2})
    {
        const wl::HWND root =
            wl::CreateWindowEx(0, "GalleryFirstFrameRoot", "gallery", wl::WS_POPUP | wl::WS_VISIBLE, 0, 0,
                               kWidth * scale, kHeight * scale, nullptr, nullptr, nullptr, nullptr);
        const Clock::time_point end = Clock::now() + std::chrono::seconds(5);
        while (wl::GetNativeWindowId(root) == 0 && Clock::now() < end)
            wl::PumpPending(10);
        CStages stages;
        if (Measure(display, root, scale, stages))
            std::printf("%5d %10.2f %9.2f %9.2f %9.2f %12.2f %9.2f\n", scale, Median(stages.preParse),
                        Median(stages.parse), Median(stages.build), Median(stages.start),
                        Median(stages.paint), Median(stages.total));
        wl::DestroyWindow(root);
    }
    XCloseDisplay(display);
    wl::ReleaseLayer();
    return 0;
}
