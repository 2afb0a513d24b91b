/*
 * Holds a single Xlib connection in thread-local storage, opened on first demand and closed by
 * request or when the thread ends. Construction probes the server for a usable visual, shared
 * memory, key repeat and RandR, and the answers stay in public fields for the rest of the
 * back-end. The connection owns the native windows, cursors and input method made on it, and its
 * destructor frees them before the display closes. Keyboard input contexts are put off until a key
 * needs one.
 */
#include "windowing/x11/X11Connection.h"

#include "windowing/x11/X11ErrorHandler.h"
#include "windowing/x11/X11Monitors.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xrandr.h>
#include <cairo.h>

#include <atomic>

namespace wl::x11
{
namespace
{
// Atomic because the constructors and destructors that change it run on different threads.
std::atomic<int> g_openCount{0};

// Closes the thread's connection when the thread ends.
struct ConnectionHolder
{
    std::unique_ptr<X11Connection> connection;
};

thread_local ConnectionHolder t_holder;
} // namespace

// Frees only the cairo surface. The X window, graphics context and colormap need a Display, which
// is not held here, so they must be released through the connection first.
X11Window::~X11Window()
{
    if (shown != nullptr)
    {
        cairo_surface_destroy(shown);
    }
}

X11Connection* X11Connection::ForThread()
{
    if (t_holder.connection == nullptr)
    {
        Display* const display = XOpenDisplay(nullptr);
        if (display == nullptr)
        {
            return nullptr;
        }
        t_holder.connection = std::make_unique<X11Connection>(display);
    }
    return t_holder.connection.get();
}

X11Connection* X11Connection::Existing()
{
    return t_holder.connection.get();
}

void X11Connection::CloseForThread()
{
    t_holder.connection.reset();
}

int X11Connection::OpenCount()
{
    return g_openCount.load();
}

// The comma expression registers the display with the error handler before the atoms are built, so
// errors from those first requests are covered too.
X11Connection::X11Connection(Display* display)
    : display(display), atoms((X11ErrorHandler::Register(display), display)), screen(DefaultScreen(display)),
      rootWindow(RootWindow(display, DefaultScreen(display)))
{
    ++g_openCount;
    XVisualInfo info{};
    // The masks demand pixels laid out as 0xRRGGBB. With another layout the visual stays null.
    if (XMatchVisualInfo(display, screen, 24, TrueColor, &info) && info.red_mask == 0xFF0000 &&
        info.green_mask == 0xFF00 && info.blue_mask == 0xFF)
    {
        visual = info.visual;
        visualId = info.visualid;
    }
    int major = 0;
    int minor = 0;
    Bool pixmaps = False;
    sharedMemory = XShmQueryVersion(display, &major, &minor, &pixmaps) == True;
    Bool supported = False;
    detectableRepeat = XkbSetDetectableAutoRepeat(display, True, &supported) == True && supported == True;
    // Selected before the DPI is read below, so a resource change made after that read still
    // produces an event.
    XSelectInput(display, rootWindow, PropertyChangeMask);
    int errorBase = 0;
    if (XRRQueryExtension(display, &randrEventBase, &errorBase))
    {
        XRRSelectInput(display, rootWindow, RRScreenChangeNotifyMask);
    }
    else
    {
        // A base of -1 matches no event type, so RandR checks fail without a separate flag.
        randrEventBase = -1;
    }
    systemDpi = ReadSystemDpi(display, rootWindow, atoms.resourceManager);
    UpdateScreenCache(*this);
}

// Order matters: server resources go first, the input context before its input method, and the
// display last. XSync makes outstanding errors arrive while the display is still registered with
// the error handler.
X11Connection::~X11Connection()
{
    for (auto& [id, window] : windows)
    {
        if (window->shared != nullptr)
        {
            window->shared->Release(display);
        }
        if (window->gc != nullptr)
        {
            XFreeGC(display, window->gc);
        }
        XDestroyWindow(display, window->window);
        if (window->colormap != 0)
        {
            XFreeColormap(display, window->colormap);
        }
    }
    windows.clear();
    for (const auto& [id, cursor] : cursors)
    {
        XFreeCursor(display, cursor);
    }
    if (inputContext != nullptr)
    {
        XDestroyIC(inputContext);
    }
    if (inputMethod != nullptr)
    {
        XCloseIM(inputMethod);
    }
    XSync(display, False);
    X11ErrorHandler::Unregister(display);
    XCloseDisplay(display);
    --g_openCount;
}

X11Window* X11Connection::Find(std::uint64_t nativeId)
{
    const auto found = windows.find(nativeId);
    return found != windows.end() ? found->second.get() : nullptr;
}

// Scans linearly and passes over native-backed children, so a handle resolves to a composition
// root or to null.
X11Window* X11Connection::FindByHandle(HWND hwnd)
{
    for (auto& [id, window] : windows)
    {
        if (window->hwnd == hwnd && window->kind != X11Window::Kind::Child)
        {
            return window.get();
        }
    }
    return nullptr;
}

XIC X11Connection::InputContextFor(unsigned long window)
{
    // Opened at the first key: it loads the locale's compose tables, which
    // an editor that never gets a key does not need.
    if (!inputMethodOpened)
    {
        // Set before the attempt, so a failed open is not repeated at each key.
        inputMethodOpened = true;
        inputMethod = XOpenIM(display, nullptr, nullptr, nullptr);
    }
    if (inputMethod == nullptr)
    {
        return nullptr;
    }
    // One context is cached for the connection. A key on window B after one on window A destroys
    // A's context and makes a new one.
    if (inputContext != nullptr && inputContextWindow != window)
    {
        XDestroyIC(inputContext);
        inputContext = nullptr;
    }
    if (inputContext == nullptr)
    {
        inputContext = XCreateIC(inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing,
                                 XNClientWindow, window, XNFocusWindow, window, nullptr);
        inputContextWindow = inputContext != nullptr ? window : 0;
    }
    return inputContext;
}
} // namespace wl::x11
