// Time of one paint of an 800 x 600 OpenGL light-widget window holding 200
// light widgets, a quarter of them translucent, under the X server of
// $DISPLAY (xvfb-run -a: llvmpipe): the cairo drawing into the image, and the
// whole overlay with the texture upload and the quad, finished. Without a
// server or GLX it says so and ends.
#include "graphics/C2DGraphicsBase.h"
#include "graphics/DrawSurfaceHelpers.h"
#include "graphics/IDrawPatternSelect.h"
#include "graphics/IDrawSurface.h"
#include "graphics/opengl/CGLLightWidgetAdapter.h"
#include "graphics/opengl/CGraphicsImage.h"
#include "gui/CGraphicsLightWidget.h"
#include "gui/CWidgetAdapter.h"
#include "windowing/core/Layer.h"
#include "windowing/core/Pump.h"
#include "windowing/core/Styles.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/x11/X11Backend.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace
{
using namespace Orvik;
using Clock = std::chrono::steady_clock;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
// The grid fills the window exactly: 20 columns of 40 pixels make 800 and 10 rows of 60 make 600.
constexpr int kColumns = 20;
constexpr int kRows = 10;
constexpr int kPaints = 100;

// Fills its whole size with one colour and answers the opacity questions from m_alpha alone, so
// that one number makes a child opaque or translucent.
class CFillGraphics : public Graphics::C2DGraphicsBase
{
public:
    explicit CFillGraphics(double alpha) : m_alpha(alpha) {}

    void Draw(Graphics::IDrawSurface& surface) override
    {
        surface.GetSource().SetRGBA(0.2, 0.5, 0.8, m_alpha);
        Graphics::FillRect(surface, Core::C2DRectangle(Core::C2DPoint(), GetSize()));
    }
    bool IsOpaque(const Core::C2DPoint&) const override { return m_alpha >= 1.0; }
    bool IsTransparent() const override { return m_alpha < 1.0; }
    void ExcludeFromClip(Graphics::IDrawSurface& surface, const Core::C2DPoint& offset,
                         const Core::C2DRectangle& clip) override
    {
        // A translucent fill leaves the clip as it is, so that what lies behind it can still be
        // drawn and show through.
        if (m_alpha >= 1.0)
        {
            C2DGraphicsBase::ExcludeFromClip(surface, offset, clip);
        }
    }

private:
    double m_alpha;
};

// Times each whole paint.
class CTimedAdapter : public GUI::OpenGL::CGLLightWidgetAdapter
{
public:
    using CGLLightWidgetAdapter::CGLLightWidgetAdapter;

    std::vector<double> milliseconds;

protected:
    void PaintOverlay(const Core::C2DRectangle& rect) override
    {
        const Clock::time_point start = Clock::now();
        CGLLightWidgetAdapter::PaintOverlay(rect);
        // OpenGL may still be working when PaintOverlay returns; waiting here measures the
        // finished rendering and not just the issuing of commands. The call relies on the context
        // being current in this hook.
        glFinish();
        milliseconds.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
};

GUI::ILightWidget* MakeTree()
{
    auto* const root = new GUI::LightWidgets::CGraphicsLightWidget(new CFillGraphics(1.0), true);
    root->SetSize({kWidth, kHeight});
    for (int row = 0; row < kRows; ++row)
    {
        for (int column = 0; column < kColumns; ++column)
        {
            // 20 is a multiple of 4, so the translucent children stand in columns 0, 4, 8, 12 and
            // 16 of every row: 5 times 10 makes 50 of the 200.
            const double alpha = (row * kColumns + column) % 4 == 0 ? 0.5 : 1.0;
            auto* const child = new GUI::LightWidgets::CGraphicsLightWidget(new CFillGraphics(alpha), true);
            // A margin of 2 pixels on each side keeps the children apart: the last one starts at
            // (762, 542) and ends at (798, 598), inside the window.
            child->SetPosition({column * 40 + 2, row * 60 + 2});
            child->SetSize({36, 56});
            root->AddChild(child, 1, nullptr);
        }
    }
    return root;
}

// Sorts its own copy, so the caller's list keeps its order. 100 values give the one at index 50,
// the upper of the two middle ones, without averaging; an empty list gives 0.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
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
    wl::WNDCLASSEX rootClass;
    rootClass.lpfnWndProc = &wl::DefWindowProc;
    rootClass.lpszClassName = "LightWidgetPaintRoot";
    wl::RegisterClassEx(&rootClass);
    const wl::HWND root =
        wl::CreateWindowEx(0, "LightWidgetPaintRoot", "paint", wl::WS_POPUP | wl::WS_VISIBLE, 0, 0, kWidth,
                           kHeight, nullptr, nullptr, nullptr, nullptr);
    {
        // The adapter lives in an inner block so that its window and context are gone before the
        // root is destroyed and the layer released. It owns the tree.
        CTimedAdapter adapter(MakeTree(), true);
        adapter.CreateInWidget(GUI::CWidgetAdapter::GetOrCreate(root));
        if (adapter.GetGLContext() == nullptr)
        {
            std::puts("the X server offers no GLX configuration");
        }
        else
        {
            // The context cannot be made current before the window shows, so messages are pumped
            // until a first paint has been timed, for ten seconds at the longest.
            const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
            while (adapter.milliseconds.empty() && Clock::now() < end)
            {
                wl::PumpPending(50);
            }
            // Drops the paints of the start, which would bring one-time set-up costs into the
            // median.
            adapter.milliseconds.clear();
            for (int i = 0; i < kPaints; ++i)
            {
                adapter.Invalidate();
                wl::UpdateWindow(adapter.GetNativeHandle());
            }
            GUI::OpenGL::CGraphicsImage image;
            std::vector<double> drawing;
            for (int i = 0; i < kPaints; ++i)
            {
                const Clock::time_point start = Clock::now();
                // Repeats just the drawing of the same tree at the same size and scale, into an
                // image of its own, with no OpenGL call around it.
                image.Draw(adapter.GetLightWidget()->GetRecursiveGraphics(), {kWidth, kHeight}, 1.0, 1.0);
                drawing.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            }
            const double paint = Median(adapter.milliseconds);
            const double draw = Median(drawing);
            std::printf("%s, %d x %d, %d light widgets, median of %zu paints\n", adapter.GetGLRenderer(),
                        kWidth, kHeight, kColumns * kRows + 1, adapter.milliseconds.size());
            std::printf("  drawing into the image   %8.3f ms\n", draw);
            // Not measured but derived from the two medians: 5.0 ms and 3.2 ms would give 1.8 ms.
            // The two series run separately, so noise could make the difference negative; it is
            // then shown as 0.
            std::printf("  upload, quad and finish  %8.3f ms\n", std::max(0.0, paint - draw));
            std::printf("  whole paint              %8.3f ms\n", paint);
        }
    }
    wl::DestroyWindow(root);
    wl::ReleaseLayer();
    return 0;
}
