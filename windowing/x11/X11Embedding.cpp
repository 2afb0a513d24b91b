/*
 * Links the layer to windows of other programs. Wrapping a foreign window checks that it exists,
 * finds the top-level client above it, subscribes to structure changes of both and reports screen
 * rectangle and active state. The helpers walk the window tree upwards one server round trip at a
 * time, with a depth limit because the tree can change between steps. Keys travel the other way,
 * as synthetic events sent to the foreign window.
 */
#include "windowing/x11/X11Embedding.h"

#include "windowing/x11/X11Connection.h"
#include "windowing/x11/X11ErrorHandler.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace wl::x11
{
namespace
{
// How far up a window tree is followed.
constexpr int kMaxDepth = 64;

// Asks for zero length, so no contents are transferred. The returned type alone tells whether the
// property exists, and an empty property counts as present.
bool HasProperty(X11Connection& connection, Window window, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const bool found = XGetWindowProperty(connection.display, window, property, 0, 0, False, AnyPropertyType,
                                          &type, &format, &count, &after, &data) == Success &&
                       type != 0;
    if (data != nullptr)
    {
        XFree(data);
    }
    return found;
}

// Gives 0 when the query fails and also for the root window, which has no parent; callers end
// their walk on it.
Window ParentOf(X11Connection& connection, Window window)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(connection.display, window, &root, &parent, &children, &count) == 0)
    {
        return 0;
    }
    if (children != nullptr)
    {
        XFree(children);
    }
    return parent;
}

Window ActiveWindow(X11Connection& connection)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window active = 0;
    // Success is also returned for a missing property, so format and count must be checked before
    // the data is read.
    if (XGetWindowProperty(connection.display, connection.rootWindow, connection.atoms.netActiveWindow, 0, 1,
                           False, XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && format == 32 && count == 1)
    {
        active = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    }
    if (data != nullptr)
    {
        XFree(data);
    }
    return active;
}

// Whether the window or one of its descendants has the input focus.
bool HoldsFocus(X11Connection& connection, Window window)
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(connection.display, &focus, &revert);
    // Walks from the focus window up to the given one. PointerRoot is a special value rather than
    // a window, so it must not be queried.
    for (int depth = 0; depth < kMaxDepth && focus != 0 && focus != PointerRoot; ++depth)
    {
        if (focus == window)
        {
            return true;
        }
        if (focus == connection.rootWindow)
        {
            return false;
        }
        focus = ParentOf(connection, focus);
    }
    return false;
}
} // namespace

// Prefers the nearest window, starting with the given one, that carries the window manager's state
// property, which avoids taking the manager's frame for the client. If none has it, the last
// window below the root is used: for C inside B inside A on the root, that is A. The root itself,
// a failed query or too deep a tree gives 0.
unsigned long TopLevelClient(X11Connection& connection, unsigned long window)
{
    Window current = window;
    Window belowRoot = 0;
    for (int depth = 0; depth < kMaxDepth && current != 0 && current != connection.rootWindow; ++depth)
    {
        if (HasProperty(connection, current, connection.atoms.wmState))
        {
            return current;
        }
        belowRoot = current;
        current = ParentOf(connection, current);
    }
    return current == connection.rootWindow ? belowRoot : 0;
}

bool WrapForeignWindow(X11Connection& connection, unsigned long window, ForeignInfo& info)
{
    const unsigned long errors = X11ErrorHandler::ErrorCount(connection.display);
    XWindowAttributes attributes{};
    // A nonzero status alone is not accepted: the error count of the connection must also be
    // unchanged after the round trip.
    if (window == 0 || XGetWindowAttributes(connection.display, window, &attributes) == 0 ||
        X11ErrorHandler::ErrorCount(connection.display) != errors)
    {
        return false;
    }
    info.topLevel = TopLevelClient(connection, window);
    if (connection.foreign.count(window) == 0)
    {
        // XSelectInput replaces this client's mask on the window, so the events already selected
        // are merged back in.
        XSelectInput(connection.display, window, attributes.your_event_mask | StructureNotifyMask);
        XWindowAttributes top{};
        if (info.topLevel != 0 && info.topLevel != window &&
            XGetWindowAttributes(connection.display, info.topLevel, &top) != 0)
        {
            XSelectInput(connection.display, info.topLevel, top.your_event_mask | StructureNotifyMask);
        }
    }
    // Refreshed on each call, since the window may have moved under another top-level client since
    // the last one.
    connection.foreign[window] = info.topLevel;
    int x = 0;
    int y = 0;
    Window child = 0;
    // The attributes give a position relative to the parent, so the origin is translated to the
    // root instead. An origin at (100, 50) with size 640 by 480 gives the rectangle 100, 50, 740,
    // 530.
    XTranslateCoordinates(connection.display, window, connection.rootWindow, 0, 0, &x, &y, &child);
    info.rect = RECT{x, y, x + attributes.width, y + attributes.height};
    const Window active = ActiveWindow(connection);
    // The active window published on the root decides; the input focus is consulted only when none
    // is published.
    info.active =
        info.topLevel != 0 && (active != 0 ? active == info.topLevel : HoldsFocus(connection, info.topLevel));
    return true;
}

void ForwardKeyTo(X11Connection& connection, unsigned long window, const KeyEvent& key)
{
    XEvent event{};
    XKeyEvent& sent = event.xkey;
    sent.type = key.down ? KeyPress : KeyRelease;
    sent.display = connection.display;
    sent.window = window;
    sent.root = connection.rootWindow;
    sent.subwindow = 0;
    sent.time = CurrentTime;
    sent.same_screen = True;
    // X key codes start at 8, so scan code 30 is sent as 38.
    sent.keycode = key.scanCode + 8;
    // Alt and Super are sent as Mod1 and Mod4, their customary places, without asking the server's
    // modifier map. Shift with Control gives 1 | 4 = 5.
    sent.state = ((key.modifiers & kModifierShift) != 0 ? ShiftMask : 0) |
                 ((key.modifiers & kModifierControl) != 0 ? ControlMask : 0) |
                 ((key.modifiers & kModifierAlt) != 0 ? Mod1Mask : 0) |
                 ((key.modifiers & kModifierSuper) != 0 ? Mod4Mask : 0);
    // With propagation on, the event climbs to an ancestor if no client has selected this key
    // event on the window itself.
    XSendEvent(connection.display, window, True, key.down ? KeyPressMask : KeyReleaseMask, &event);
    XFlush(connection.display);
}
} // namespace wl::x11
