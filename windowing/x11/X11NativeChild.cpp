/*
 * Ties windows to OpenGL through GLX, handing configurations and contexts to callers as plain
 * pointers so that they need no GLX headers. A caller first picks a configuration, gives the child
 * a native window with that configuration's visual, then creates a context from the same
 * configuration and makes it current before it draws and swaps. The display comes from the calling
 * thread's connection, looked up again at each call that needs it, so nothing is stored here.
 * Failures come back as null, zero or false, while swapping and destroying then do nothing.
 */
#include "windowing/x11/X11NativeChild.h"

#include "windowing/core/NativeBacked.h"
#include "windowing/gdi/DeviceContext.h"
#include "windowing/x11/X11Backend.h"
#include "windowing/x11/X11Connection.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

namespace wl::x11
{
namespace
{
// The GLX configurations asked for, best first.
constexpr int kSampleSteps[] = {4, 2, 0};

// The first configuration with a 24-deep visual wins; otherwise the first that has a visual at
// all. Depths 32, 24, 24 give the second, depths 32, 32 the first. A compositor may blend a
// 32-deep window by its alpha, hence the preference. The chosen info is filled only when the
// result is not null.
GLXFBConfig PickDepth24(Display* display, GLXFBConfig* configs, int count, XVisualInfo& chosen)
{
    GLXFBConfig fallback = nullptr;
    for (int i = 0; i < count; ++i)
    {
        // Null for a configuration without an X visual, which no window could be created with.
        XVisualInfo* const info = glXGetVisualFromFBConfig(display, configs[i]);
        if (info == nullptr)
        {
            continue;
        }
        if (info->depth == 24)
        {
            chosen = *info;
            XFree(info);
            return configs[i];
        }
        if (fallback == nullptr)
        {
            fallback = configs[i];
            chosen = *info;
        }
        XFree(info);
    }
    return fallback;
}
} // namespace

// The window is not looked at: the connection depends on the thread alone.
Display* DisplayOf(HWND)
{
    if (!IsX11BackendSelected())
    {
        return nullptr;
    }
    X11Connection* const connection = X11Connection::ForThread();
    return connection != nullptr ? connection->display : nullptr;
}

bool ChooseGlConfig(HWND hwnd, GlConfig& config, bool multisampling)
{
    Display* const display = DisplayOf(hwnd);
    if (display == nullptr)
    {
        return false;
    }
    for (const int samples : kSampleSteps)
    {
        if (samples > 0 && !multisampling)
        {
            continue;
        }
        // Pairs ended by None. The colour, depth and sample sizes are minimums, so the server may
        // return configurations with more than was asked.
        const int attributes[] = {GLX_X_RENDERABLE,
                                  True,
                                  GLX_DRAWABLE_TYPE,
                                  GLX_WINDOW_BIT,
                                  GLX_RENDER_TYPE,
                                  GLX_RGBA_BIT,
                                  GLX_X_VISUAL_TYPE,
                                  GLX_TRUE_COLOR,
                                  GLX_RED_SIZE,
                                  8,
                                  GLX_GREEN_SIZE,
                                  8,
                                  GLX_BLUE_SIZE,
                                  8,
                                  GLX_ALPHA_SIZE,
                                  8,
                                  GLX_DEPTH_SIZE,
                                  16,
                                  GLX_DOUBLEBUFFER,
                                  True,
                                  GLX_SAMPLE_BUFFERS,
                                  samples > 0 ? 1 : 0,
                                  GLX_SAMPLES,
                                  samples,
                                  None};
        int count = 0;
        GLXFBConfig* const configs = glXChooseFBConfig(display, DefaultScreen(display), attributes, &count);
        // Nothing matches this sample count: go on to the next lower one.
        if (configs == nullptr)
        {
            continue;
        }
        XVisualInfo chosen{};
        const GLXFBConfig picked = count > 0 ? PickDepth24(display, configs, count, chosen) : nullptr;
        // Frees only the array; the picked configuration's handle stays valid.
        XFree(configs);
        if (picked != nullptr)
        {
            config.fbConfig = picked;
            config.visual = chosen.visualid;
            config.depth = chosen.depth;
            // The step that was asked for, not a count read back from the configuration.
            config.samples = samples;
            return true;
        }
    }
    return false;
}

// The depth is not passed on: the visual id alone selects the format.
bool MakeNativeBacked(HWND hwnd, std::uint64_t visual, int)
{
    return detail::MakeNativeBacked(hwnd, visual);
}

std::uint64_t NativeDrawable(HDC hdc)
{
    const HWND hwnd = WindowFromDC(hdc);
    return hwnd != nullptr ? GetNativeWindowId(hwnd) : 0;
}

void* CreateGlContext(HWND hwnd, const GlConfig& config)
{
    Display* const display = DisplayOf(hwnd);
    if (display == nullptr || config.fbConfig == nullptr)
    {
        return nullptr;
    }
    // Shares no objects with another context and asks for direct rendering. The new context is not
    // yet current.
    return glXCreateNewContext(display, static_cast<GLXFBConfig>(config.fbConfig), GLX_RGBA_TYPE, nullptr,
                               True);
}

bool MakeGlCurrent(HWND hwnd, void* context)
{
    Display* const display = DisplayOf(hwnd);
    if (display == nullptr)
    {
        return false;
    }
    // Releasing comes before the drawable is looked up, so it works for a window that has no
    // native window any more.
    if (context == nullptr)
    {
        return glXMakeCurrent(display, None, nullptr) == True;
    }
    const std::uint64_t drawable = GetNativeWindowId(hwnd);
    return drawable != 0 && glXMakeCurrent(display, drawable, static_cast<GLXContext>(context)) == True;
}

void SwapGlBuffers(HWND hwnd)
{
    Display* const display = DisplayOf(hwnd);
    const std::uint64_t drawable = GetNativeWindowId(hwnd);
    if (display != nullptr && drawable != 0)
    {
        glXSwapBuffers(display, drawable);
    }
}

void DestroyGlContext(HWND hwnd, void* context)
{
    Display* const display = DisplayOf(hwnd);
    if (display != nullptr && context != nullptr)
    {
        // GLX puts off destroying a context that is still current in a thread until it is released
        // there.
        glXDestroyContext(display, static_cast<GLXContext>(context));
    }
}
} // namespace wl::x11
