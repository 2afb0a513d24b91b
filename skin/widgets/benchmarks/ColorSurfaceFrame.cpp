// Time of one frame of a 3D colour surface at its default 128 x 128 samples
// (16,129 quadrilaterals, each sample evaluated and coloured once) in a
// 400 x 400 OpenGL view under the X server of $DISPLAY (xvfb-run -a:
// llvmpipe): the evaluation through the axes alone, the drawing commands
// issued and the whole frame finished, with the view's states and without
// its smoothing, blending and multisampling. Without a server or GLX it says
// so and ends.
#include "skin/widgets/objects3d/C3DColorSurface.h"

#include "datamodel/objects/CCaptureSurface.h"
#include "datamodel/objects/CParamInfo.h"
#include "datamodel/objects/ParamValueType.h"
#include "graphics/opengl/COpenGLWidget.h"
#include "gui/CWidgetAdapter.h"
#include "math/CConstantBinaryFunction.h"
#include "windowing/core/Layer.h"
#include "windowing/core/Pump.h"
#include "windowing/core/Styles.h"
#include "windowing/core/Window.h"
#include "windowing/core/WindowClass.h"
#include "windowing/x11/X11Backend.h"

#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
using namespace Orvik;
using Clock = std::chrono::steady_clock;

constexpr int kSize = 400;
constexpr int kFrames = 100;
constexpr GLenum kMultisample = 0x809D;

// Keeps the evaluations from being optimised away.
volatile double g_sink = 0.0;

// A smooth hill with ripples over the unit square.
class CRipples : public Math::CConstantBinaryFunction
{
public:
    // The value depends only on the distance r from the centre (0.5, 0.5). At the centre it is 0.5
    // + 0.4 = 0.9, and since the cosine and the falling exponential never exceed 1 in size, it
    // stays between 0.1 and 0.9, inside the 0 to 1 range given to the Z axis.
    double Evaluate(double x, double y) const override
    {
        const double r = std::hypot(x - 0.5, y - 0.5);
        return 0.5 + 0.4 * std::cos(12.0 * r) * std::exp(-2.0 * r);
    }
};

// Takes its own copy because sorting reorders the values. With an even count it returns the upper
// of the two middle values: 100 samples give the one at index 50. An empty list gives 0.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double Milliseconds(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Times the sampling on the CPU first, which needs no OpenGL context, then runs the same drawing
// loop twice with different OpenGL states. The view must already have a context, since it is made
// current here.
void Measure(GUI::OpenGL::COpenGLWidget& view)
{
    // Declared before the model that receives its address, so it is destroyed after it.
    CRipples ripples;
    DataModel::Objects::CCaptureSurface model(&ripples, false);
    const DataModel::Objects::CParamInfo unit(DataModel::Objects::kParamTypeReal, 0, 1);
    model.GetWritableInfo().SetXInfo(unit);
    model.GetWritableInfo().SetYInfo(unit);
    model.GetWritableInfo().SetZInfo(unit);
    DataModel::GUIWidgets::C3DColorSurface surface(&model);
    surface.SetLowColor({0, 0, 255});
    surface.SetHighColor({255, 0, 0});

    std::vector<double> sampling;
    const DataModel::Controls::ISurfaceViewer& viewer = surface.GetSurfaceViewer();
    for (int i = 0; i < kFrames; ++i)
    {
        const Clock::time_point start = Clock::now();
        double sum = 0.0;
        // Dividing by 127 rather than 128 puts the first sample at 0 and the last at exactly 1, so
        // both edges of the surface are included. One pass makes 128 * 128 = 16,384 evaluations.
        for (int x = 0; x < 128; ++x)
        {
            for (int y = 0; y < 128; ++y)
            {
                sum += viewer.GetPositionAt(x / 127.0, y / 127.0, false);
            }
        }
        sampling.push_back(Milliseconds(start));
        g_sink = sum;
    }

    struct CTimes
    {
        std::vector<double> issued;
        std::vector<double> finished;
    };
    // Each call returns fresh lists for the states that are set when it runs, so the two runs
    // differ only in what is enabled between them.
    const auto frames = [&]
    {
        CTimes times;
        // The first five rounds are drawn but not recorded, which keeps first-use costs out of the
        // medians; 105 rounds leave 100 pairs of times.
        for (int i = 0; i < kFrames + 5; ++i)
        {
            const Clock::time_point start = Clock::now();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            surface.Draw();
            const double issued = Milliseconds(start);
            // OpenGL may queue commands, so the time read before this call covers only issuing
            // them. glFinish blocks until they are complete, and the second time, counted from the
            // same start, includes both parts.
            glFinish();
            if (i >= 5)
            {
                times.issued.push_back(issued);
                times.finished.push_back(Milliseconds(start));
            }
        }
        return times;
    };
    view.MakeCurrent();
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The projection spans 1.4 units each way, so one unit covers about 400 / 1.4 = 286 pixels
    // before the rotation.
    glOrtho(-0.2, 1.2, -0.2, 1.2, -5.0, 5.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(-60.0f, 1.0f, 0.0f, 0.0f);
    // The view's own states: depth test, blending, smoothing, multisampling.
    const CTimes viewStates = frames();
    // These stay off for the rest of the context's use. The viewport and matrices set above still
    // apply, so the second run draws the same picture.
    glDisable(GL_POLYGON_SMOOTH);
    glDisable(GL_BLEND);
    glDisable(kMultisample);
    const CTimes plain = frames();
    view.ReleaseCurrent();
    std::printf("%s, %d x %d view, 128 x 128 samples, median of %d frames\n", view.GetGLRenderer(), kSize,
                kSize, kFrames);
    std::printf("  evaluation through the axes  %8.3f ms\n", Median(sampling));
    std::printf("  view states: commands issued  %8.3f ms\n", Median(viewStates.issued));
    std::printf("  view states: whole frame      %8.3f ms\n", Median(viewStates.finished));
    std::printf("  no smoothing, blending or multisampling:\n");
    std::printf("               commands issued  %8.3f ms\n", Median(plain.issued));
    std::printf("               whole frame      %8.3f ms\n", Median(plain.finished));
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
    rootClass.lpszClassName = "ColorSurfaceFrameRoot";
    wl::RegisterClassEx(&rootClass);
    const wl::HWND root =
        wl::CreateWindowEx(0, "ColorSurfaceFrameRoot", "surface", wl::WS_POPUP | wl::WS_VISIBLE, 0, 0, kSize,
                           kSize, nullptr, nullptr, nullptr, nullptr);
    {
        // The inner block destroys the view before its parent window is destroyed and the layer
        // released.
        GUI::OpenGL::COpenGLWidget view;
        view.SetSize({kSize, kSize});
        view.CreateInWidget(GUI::CWidgetAdapter::GetOrCreate(root));
        if (view.GetGLContext() == nullptr)
        {
            std::puts("the X server offers no GLX configuration");
        }
        else
        {
            const Clock::time_point end = Clock::now() + std::chrono::seconds(10);
            // An empty vendor string is taken to mean that the view has not set up OpenGL yet.
            // Pumping lets its pending window messages run, and the deadline keeps a silent server
            // from blocking the program forever.
            while (view.GetGLVendor()[0] == '\0' && Clock::now() < end)
            {
                wl::PumpPending(50);
            }
            Measure(view);
        }
    }
    wl::DestroyWindow(root);
    wl::ReleaseLayer();
    return 0;
}
