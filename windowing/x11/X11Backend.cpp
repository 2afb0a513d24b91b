/*
 * Implements the window layer's back-end on Xlib, using a connection per thread. Calls that create
 * or wrap a window open the thread's connection if needed, while the others look for an existing
 * one and do nothing, or answer with an empty value, when there is none. Native ids are looked up
 * in the connection's window table, and the window's kind decides which operations apply. Events
 * are drained into lists on the connection and handed over by the two polling methods.
 * UseX11Backend selects the back-end, and Shutdown takes it down.
 */
#include "windowing/x11/X11Backend.h"

#include "windowing/core/InputMessages.h"
#include "windowing/core/Layer.h"
#include "windowing/core/LayerState.h"
#include "windowing/core/ThreadContext.h"
#include "windowing/x11/X11Connection.h"
#include "windowing/x11/X11Cursors.h"
#include "windowing/x11/X11Embedding.h"
#include "windowing/x11/X11ErrorHandler.h"
#include "windowing/x11/X11InputTranslator.h"
#include "windowing/x11/X11Keymap.h"
#include "windowing/x11/X11Monitors.h"
#include "windowing/x11/X11Present.h"
#include "windowing/x11/X11RootWindow.h"
#include "windowing/x11/X11Selections.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>

namespace wl::x11
{
namespace
{
X11Backend& Instance()
{
    // The object is never deleted, so the pointer stays valid for code that still runs during
    // static destruction.
    static X11Backend* const backend = new X11Backend;
    return *backend;
}

// Frees what hangs on the native window but leaves its entry in the table, which the caller must
// erase afterwards.
void DestroyWindowOf(X11Connection& connection, X11Window& window)
{
    // The input context is shared by the connection and tied to one window at a time. It is
    // destroyed only if that is this window, and the fields are cleared so that nothing uses it
    // again.
    if (connection.inputContext != nullptr && connection.inputContextWindow == window.window)
    {
        XDestroyIC(connection.inputContext);
        connection.inputContext = nullptr;
        connection.inputContextWindow = 0;
    }
    if (window.shared != nullptr)
    {
        window.shared->Release(connection.display);
    }
    if (window.gc != nullptr)
    {
        XFreeGC(connection.display, window.gc);
    }
    // A window whose parent the host destroyed is gone already: the
    // BadWindow is recorded.
    XDestroyWindow(connection.display, window.window);
    // The colormap goes last because the window refers to it until it is destroyed.
    if (window.colormap != 0)
    {
        XFreeColormap(connection.display, window.colormap);
    }
}
} // namespace

std::uint64_t X11Backend::Now()
{
    // The steady clock does not jump when the system time is set, so differences between two
    // values are reliable. The values themselves have no fixed starting date.
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

std::vector<MonitorInfo> X11Backend::GetMonitors()
{
    return CachedMonitors();
}

UINT X11Backend::GetSystemDpi()
{
    return CachedSystemDpi();
}

PointerState X11Backend::QueryPointer()
{
    PointerState state;
    X11Connection* const connection = X11Connection::Existing();
    if (connection == nullptr)
    {
        return state;
    }
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    // Answers 0 when the pointer is on another screen than this root window; the state then stays
    // as it was initialized.
    if (XQueryPointer(connection->display, connection->rootWindow, &root, &child, &x, &y, &windowX, &windowY,
                      &mask) == 0)
    {
        return state;
    }
    state.position = POINT{x, y};
    state.buttons |= (mask & Button1Mask) != 0 ? MK_LBUTTON : 0;
    // X numbers the buttons left, middle, right, so button 3 is the right one and button 2 the
    // middle one.
    state.buttons |= (mask & Button3Mask) != 0 ? MK_RBUTTON : 0;
    state.buttons |= (mask & Button2Mask) != 0 ? MK_MBUTTON : 0;
    state.modifiers |= (mask & ShiftMask) != 0 ? kModifierShift : 0;
    state.modifiers |= (mask & ControlMask) != 0 ? kModifierControl : 0;
    state.modifiers |= (mask & Mod1Mask) != 0 ? kModifierAlt : 0;
    state.modifiers |= (mask & Mod4Mask) != 0 ? kModifierSuper : 0;
    return state;
}

// Asks the server which keys are down now and translates each pressed one, instead of looking for
// the key code of the virtual key. Several physical keys that map to the same virtual key are
// therefore all found.
bool X11Backend::QueryKey(UINT virtualKey)
{
    X11Connection* const connection = X11Connection::Existing();
    if (connection == nullptr)
    {
        return false;
    }
    char keys[32] = {};
    XQueryKeymap(connection->display, keys);
    // X key codes run from 8 to 255, and the server answers one bit for each. Code 38, for
    // instance, is bit 6 of byte 4.
    for (int code = 8; code < 256; ++code)
    {
        if ((keys[code / 8] & (1 << (code % 8))) == 0)
        {
            continue;
        }
        const UINT found =
            VirtualKeyOfKeysym(XkbKeycodeToKeysym(connection->display, static_cast<KeyCode>(code), 0, 0));
        if (found == virtualKey)
        {
            return true;
        }
    }
    return false;
}

void X11Backend::PollInputEvents(std::vector<InputEvent>& events)
{
    X11Connection* const connection = X11Connection::Existing();
    if (connection == nullptr)
    {
        return;
    }
    // Draining can fill the list of foreign events as well. Those stay on the connection until
    // PollForeignEvents fetches them.
    DrainEvents(*connection);
    events.insert(events.end(), connection->inputEvents.begin(), connection->inputEvents.end());
    // Emptied after copying so that no event is delivered twice.
    connection->inputEvents.clear();
}

void X11Backend::PollEvents(int timeoutMs, const std::vector<int>& fds)
{
    X11Connection* const connection = X11Connection::Existing();
    if (connection == nullptr)
    {
        detail::PollFds(timeoutMs, fds);
        return;
    }
    // Requests still in Xlib's buffer must go out before the wait, or the server could not answer
    // them and the thread might sleep for the full timeout.
    XFlush(connection->display);
    // Events that Xlib has already read no longer make the socket readable, so waiting on the
    // descriptor would miss them.
    if (XPending(connection->display) > 0)
    {
        return;
    }
    std::vector<int> all = fds;
    all.push_back(ConnectionNumber(connection->display));
    detail::PollFds(timeoutMs, all);
}

void X11Backend::OpenThreadConnection()
{
    X11Connection::ForThread();
}

void X11Backend::CloseThreadConnection()
{
    X11Connection::CloseForThread();
}

std::uint64_t X11Backend::RealizeRoot(HWND hwnd, const RootSpec& spec)
{
    X11Connection* const connection = X11Connection::ForThread();
    // 0 stands for no window, here because the connection could not be opened.
    return connection != nullptr ? CreateRootWindow(*connection, hwnd, spec) : 0;
}

std::uint64_t X11Backend::RealizeNativeChild(HWND hwnd, std::uint64_t parent, RECT rect, std::uint64_t visual)
{
    X11Connection* const connection = X11Connection::ForThread();
    return connection != nullptr ? CreateChildWindow(*connection, hwnd, parent, rect, visual) : 0;
}

// Takes the rectangle in screen coordinates for top-level and embedded windows. Besides placing
// the window it brings the server's mapping into line with the visible flag and raises the window
// on request. An unknown id is ignored.
void X11Backend::Configure(std::uint64_t nativeId, RECT rect, bool visible, bool raise)
{
    X11Connection* const connection = X11Connection::Existing();
    X11Window* const window = connection != nullptr ? connection->Find(nativeId) : nullptr;
    if (window == nullptr)
    {
        return;
    }
    if (window->kind == X11Window::Kind::TopLevel)
    {
        window->screenRect = rect;
    }
    if (window->kind == X11Window::Kind::Embedded)
    {
        int x = 0;
        int y = 0;
        Window child = 0;
        // An embedded window is placed relative to its foreign parent, so the parent's screen
        // origin is subtracted. With the parent at (200, 150), a rectangle from (210, 170) to
        // (310, 220) becomes (10, 20) to (110, 70).
        XTranslateCoordinates(connection->display, window->parent, connection->rootWindow, 0, 0, &x, &y,
                              &child);
        rect = RECT{rect.left - x, rect.top - y, rect.right - x, rect.bottom - y};
    }
    XMoveResizeWindow(connection->display, window->window, rect.left, rect.top,
                      static_cast<unsigned>(std::max<LONG>(rect.right - rect.left, 1)),
                      static_cast<unsigned>(std::max<LONG>(rect.bottom - rect.top, 1)));
    // The mapped field remembers the last request, so a map or unmap is sent only when visibility
    // changes.
    if (visible && !window->mapped)
    {
        XMapWindow(connection->display, window->window);
    }
    else if (!visible && window->mapped)
    {
        XUnmapWindow(connection->display, window->window);
    }
    window->mapped = visible;
    if (raise)
    {
        XRaiseWindow(connection->display, window->window);
    }
    XFlush(connection->display);
}

void X11Backend::SetRootProperties(std::uint64_t nativeId, const RootProperties& properties)
{
    X11Connection* const connection = X11Connection::Existing();
    X11Window* const window = connection != nullptr ? connection->Find(nativeId) : nullptr;
    if (window != nullptr && window->kind == X11Window::Kind::TopLevel)
    {
        ApplyRootProperties(*connection, window->window, properties, window->mapped);
    }
}

void X11Backend::Destroy(std::uint64_t nativeId)
{
    X11Connection* const connection = X11Connection::Existing();
    X11Window* const window = connection != nullptr ? connection->Find(nativeId) : nullptr;
    if (window == nullptr)
    {
        return;
    }
    DestroyWindowOf(*connection, *window);
    // This invalidates the window pointer, which points into the table, so it has to follow the
    // freeing of the native resources.
    connection->windows.erase(nativeId);
    // Waits until the server has processed the destruction, so that an error from it arrives while
    // the connection is still open.
    XSync(connection->display, False);
    if (connection->windows.empty())
    {
        // The thread has no native window left.
        X11Connection::CloseForThread();
    }
}

void X11Backend::Present(std::uint64_t nativeId, cairo_surface_t* backingStore,
                         const std::vector<RECT>& dirty)
{
    X11Connection* const connection = X11Connection::Existing();
    X11Window* const window = connection != nullptr ? connection->Find(nativeId) : nullptr;
    // Child windows are left out: pixels go only to the other kinds.
    if (window != nullptr && window->kind != X11Window::Kind::Child)
    {
        PresentPixels(*connection, *window, backingStore, dirty);
    }
}

std::uint64_t X11Backend::CreateCursor(const CursorImage& image)
{
    // The image is only registered here. The cursor for a given connection is made in SetCursor,
    // since a cursor id belongs to one display connection's server resources.
    return X11Cursors::Add(image);
}

void X11Backend::SetCursor(std::uint64_t nativeId, std::uint64_t cursor)
{
    X11Connection* const connection = X11Connection::Existing();
    X11Window* const window = connection != nullptr ? connection->Find(nativeId) : nullptr;
    if (window == nullptr)
    {
        return;
    }
    XDefineCursor(connection->display, window->window, X11Cursors::Realize(*connection, cursor));
    XFlush(connection->display);
}

// Takes both pointer and keyboard or neither. Passing False for owner events reports the input
// relative to the grabbing window, even when the pointer is over another window of the program.
bool X11Backend::Grab(std::uint64_t nativeId)
{
    X11Connection* const connection = X11Connection::Existing();
    X11Window* const window = connection != nullptr ? connection->Find(nativeId) : nullptr;
    if (window == nullptr)
    {
        return false;
    }
    constexpr unsigned int mask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    if (XGrabPointer(connection->display, window->window, False, mask, GrabModeAsync, GrabModeAsync, None,
                     None, CurrentTime) != GrabSuccess)
    {
        return false;
    }
    if (XGrabKeyboard(connection->display, window->window, False, GrabModeAsync, GrabModeAsync,
                      CurrentTime) != GrabSuccess)
    {
        // The pointer grab already succeeded and must be given back, or the mouse would stay
        // captured although the caller is told that the grab failed.
        XUngrabPointer(connection->display, CurrentTime);
        return false;
    }
    return true;
}

void X11Backend::Ungrab()
{
    if (X11Connection* const connection = X11Connection::Existing())
    {
        XUngrabKeyboard(connection->display, CurrentTime);
        XUngrabPointer(connection->display, CurrentTime);
        // The ungrab requests have no reply, so without a flush other programs could stay locked
        // out until the next request goes out.
        XFlush(connection->display);
    }
}

void X11Backend::SetInputFocus(std::uint64_t nativeId)
{
    X11Connection* const connection = X11Connection::Existing();
    X11Window* const window = connection != nullptr ? connection->Find(nativeId) : nullptr;
    // X reports an error when focus is given to a window that is not viewable, so an unmapped one
    // is skipped.
    if (window != nullptr && window->mapped)
    {
        XSetInputFocus(connection->display, window->window, RevertToParent, CurrentTime);
        XFlush(connection->display);
    }
}

bool X11Backend::WrapForeign(std::uint64_t nativeId, ForeignInfo& info)
{
    // Wrapping may be the thread's first X operation, so this opens a connection where the other
    // lookups would give up.
    X11Connection* const connection = X11Connection::ForThread();
    return connection != nullptr && WrapForeignWindow(*connection, nativeId, info);
}

void X11Backend::PollForeignEvents(std::vector<ForeignEvent>& events)
{
    X11Connection* const connection = X11Connection::Existing();
    if (connection == nullptr)
    {
        return;
    }
    // The counterpart of PollInputEvents: input found by this drain stays queued for that method.
    DrainEvents(*connection);
    events.insert(events.end(), connection->foreignEvents.begin(), connection->foreignEvents.end());
    connection->foreignEvents.clear();
}

void X11Backend::ForwardKey(std::uint64_t nativeId, const KeyEvent& key)
{
    if (X11Connection* const connection = X11Connection::Existing())
    {
        ForwardKeyTo(*connection, nativeId, key);
    }
}

// Stops the selections, which have a connection of their own, before closing that of the calling
// thread. The cursors and the screen cache are reset last, when this thread no longer draws on
// them.
void X11Backend::Shutdown()
{
    X11Selections::Stop();
    X11Connection::CloseForThread();
    // Xlib has one error handler for the whole process, so it stays installed as long as another
    // thread still has a connection that could report an error.
    if (X11Connection::OpenCount() == 0)
    {
        X11ErrorHandler::Uninstall();
    }
    X11Cursors::Reset();
    ResetScreenCache();
}

// On failure no back-end is selected, so the caller can go on with the one in place.
bool UseX11Backend()
{
    // The selections' own connection tells whether the display opens.
    if (!X11Selections::Start())
    {
        return false;
    }
    SelectBackend(&Instance());
    return true;
}

bool IsX11BackendSelected()
{
    // Compares addresses, which works because there is a single instance; the first call creates
    // it if need be.
    return detail::Layer().backend.load() == &Instance();
}

int OpenConnections()
{
    return X11Connection::OpenCount();
}

unsigned long RecordedErrors(int errorCode)
{
    return X11ErrorHandler::RecordedErrors(errorCode);
}
} // namespace wl::x11
