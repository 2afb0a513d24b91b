/*
 * Empties the connection's X event queue into two queues on the connection, inputEvents for
 * pointer and keys and foreignEvents for window, focus and DPI changes, while exposes, pings and
 * close requests are dealt with on the spot. DrainEvents lets the input method filter an event
 * first and hands the rest to Translate, which picks a helper by type. Whether a key press is a
 * repeat depends on earlier events, through the keysDown bits and the pendingRepeat flag, so
 * events must be handled in the order they arrive.
 */
#include "windowing/x11/X11InputTranslator.h"

#include "windowing/core/MessageQueue.h"
#include "windowing/core/Messages.h"
#include "windowing/core/UpdateRegion.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/x11/X11Connection.h"
#include "windowing/x11/X11DragTarget.h"
#include "windowing/x11/X11Keymap.h"
#include "windowing/x11/X11Monitors.h"
#include "windowing/x11/X11Present.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <array>

namespace wl::x11
{
namespace
{
constexpr int kWheelNotch = 120;

// X reports the state just before the event, so the press of Shift itself comes without
// kModifierShift and its release with it. Mod1 and Mod4 are taken for Alt and Super, the usual
// assignment.
UINT ModifiersOf(unsigned int state)
{
    UINT modifiers = 0;
    modifiers |= (state & ShiftMask) != 0 ? kModifierShift : 0;
    modifiers |= (state & ControlMask) != 0 ? kModifierControl : 0;
    modifiers |= (state & Mod1Mask) != 0 ? kModifierAlt : 0;
    modifiers |= (state & Mod4Mask) != 0 ? kModifierSuper : 0;
    return modifiers;
}

// The window of ours the server delivered input to, null for none.
HWND Receiver(X11Connection& connection, unsigned long window)
{
    const X11Window* const ours = connection.Find(window);
    return ours != nullptr ? ours->hwnd : nullptr;
}

void Button(X11Connection& connection, const XButtonEvent& event, bool down)
{
    InputEvent input;
    input.position = POINT{event.x_root, event.y_root};
    input.window = Receiver(connection, event.window);
    input.modifiers = ModifiersOf(event.state);
    switch (event.button)
    {
    case Button4:
    case Button5:
        // X sends a wheel notch as a press and a release of button 4 or 5. Only the press counts,
        // +120 for button 4 and -120 for button 5; taking the release too would double the
        // scrolling.
        if (down)
        {
            input.type = InputEvent::Type::Wheel;
            input.wheelDelta = event.button == Button4 ? kWheelNotch : -kWheelNotch;
            connection.inputEvents.push_back(input);
        }
        return;
    // The layer numbers left, right and middle as 0, 1 and 2, while X has the middle as 2 and the
    // right as 3, so these two cross over.
    case Button1:
        input.button = 0;
        break;
    case Button2:
        input.button = 2;
        break;
    case Button3:
        input.button = 1;
        break;
    case 8:
        input.button = 3;
        break;
    case 9:
        input.button = 4;
        break;
    default:
        // Horizontal wheels (6, 7) and others.
        return;
    }
    input.type = InputEvent::Type::Button;
    input.down = down;
    connection.inputEvents.push_back(input);
    // Wheel presses have returned above and leave the focus alone. Given the event's time, the
    // server ignores the request if the focus has changed since.
    if (down)
    {
        // A click gives our window the keyboard.
        XSetInputFocus(connection.display, event.window, RevertToParent, event.time);
    }
}

// Gives the text of a key press and its keysym. With an input context the text comes from the
// input method; without one only the keysym is taken from XLookupString, whose own text is
// ignored, and TextOfKeysym turns it into UTF-8.
std::string LookUpText(X11Connection& connection, XKeyEvent& event, KeySym& keysym)
{
    std::array<char, 64> buffer{};
    keysym = NoSymbol;
    if (XIC const context = connection.InputContextFor(event.window))
    {
        Status status = 0;
        // Text longer than 63 bytes gives XBufferOverflow, which matches no case below and so
        // yields an empty string.
        const int length = Xutf8LookupString(context, &event, buffer.data(),
                                             static_cast<int>(buffer.size()) - 1, &keysym, &status);
        if (status == XLookupKeySym)
        {
            return TextOfKeysym(keysym);
        }
        if ((status == XLookupChars || status == XLookupBoth) && length > 0)
        {
            const std::string text(buffer.data(), static_cast<std::size_t>(length));
            // Control characters come from the key state, not as text.
            return static_cast<unsigned char>(text[0]) < 0x20 || text[0] == 0x7F ? std::string() : text;
        }
        if (status == XLookupBoth || status == XLookupKeySym)
        {
            return TextOfKeysym(keysym);
        }
        return std::string();
    }
    XLookupString(&event, buffer.data(), static_cast<int>(buffer.size()) - 1, &keysym, nullptr);
    return TextOfKeysym(keysym);
}

// Without detectable auto-repeat the server sends a held key as pairs of release and press with
// the same keycode and time. Such a release is recognised by peeking at the event behind it.
bool IsRepeatRelease(X11Connection& connection, const XKeyEvent& release)
{
    // XPeekEvent blocks on an empty queue, so it is reached only when an event is already queued.
    if (connection.detectableRepeat || XEventsQueued(connection.display, QueuedAfterReading) == 0)
    {
        return false;
    }
    XEvent next;
    XPeekEvent(connection.display, &next);
    return next.type == KeyPress && next.xkey.keycode == release.keycode && next.xkey.time == release.time;
}

// Builds the key event from the unshifted keysym, for the virtual key, and from the looked-up
// text. When a held key repeats as pairs, its release is swallowed and sets pendingRepeat, and the
// next press uses the flag and clears it, so the layer sees a run of presses marked as repeats and
// one final release.
void Key(X11Connection& connection, XKeyEvent& event, bool down, bool& pendingRepeat)
{
    const unsigned int code = event.keycode & 0xFF;
    if (!down && IsRepeatRelease(connection, event))
    {
        pendingRepeat = true;
        return;
    }
    InputEvent input;
    input.type = InputEvent::Type::Key;
    input.position = POINT{event.x_root, event.y_root};
    input.modifiers = ModifiersOf(event.state);
    input.window = Receiver(connection, event.window);
    KeyEvent& key = input.key;
    // X keycodes start at 8, so keycode 38 becomes scan code 30; a smaller code gives 0 instead of
    // wrapping round.
    key.scanCode = code >= 8 ? code - 8 : 0;
    key.down = down;
    key.modifiers = input.modifiers;
    KeySym keysym = NoSymbol;
    if (down)
    {
        // With detectable repeat no releases come in between, and a press of a key whose bit is
        // still set is the repeat. The bit must be read before it is set below.
        key.repeat = pendingRepeat || connection.keysDown.test(code);
        key.text = LookUpText(connection, event, keysym);
    }
    pendingRepeat = false;
    connection.keysDown.set(code, down);
    // Index 0 asks for the unshifted keysym, so Shift+4 on a US layout gives the virtual key of 4
    // while its text is the dollar sign.
    key.virtualKey = VirtualKeyOfKeysym(XLookupKeysym(&event, 0));
    if (key.virtualKey == 0)
    {
        // Keys of other layouts and keys remapped for one character give
        // their text as a packet.
        if (down && key.text.empty())
        {
            return;
        }
        key.virtualKey = VK_PACKET;
    }
    connection.inputEvents.push_back(input);
}

POINT ScreenOrigin(X11Connection& connection, unsigned long window)
{
    int x = 0;
    int y = 0;
    Window child = 0;
    XTranslateCoordinates(connection.display, window, connection.rootWindow, 0, 0, &x, &y, &child);
    return POINT{x, y};
}

void OnClientMessage(X11Connection& connection, XClientMessageEvent& event)
{
    if (event.message_type != connection.atoms.wmProtocols || event.format != 32)
    {
        return;
    }
    const auto protocol = static_cast<unsigned long>(event.data.l[0]);
    if (protocol == connection.atoms.netWmPing)
    {
        // The ping is answered by sending the same event to the root window with its window field
        // changed to the root; a window manager may take a missing answer for a hung program.
        event.window = connection.rootWindow;
        XSendEvent(connection.display, connection.rootWindow, False,
                   SubstructureNotifyMask | SubstructureRedirectMask, reinterpret_cast<XEvent*>(&event));
        return;
    }
    if (protocol == connection.atoms.wmDeleteWindow)
    {
        for (const auto& [id, window] : connection.windows)
        {
            if (window->window == event.window && window->kind == X11Window::Kind::TopLevel)
            {
                PostMessage(window->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            }
        }
    }
}

// A foreign window on the screen now, as a move.
ForeignEvent Moved(X11Connection& connection, unsigned long window, unsigned width, unsigned height)
{
    // The position in a ConfigureNotify can be relative to a parent such as the window manager's
    // frame, so the server is asked for the screen position. A window at 100, 50 of 300 by 200
    // gives the rectangle 100, 50, 400, 250.
    const POINT origin = ScreenOrigin(connection, window);
    ForeignEvent change;
    change.type = ForeignEvent::Type::Moved;
    change.nativeId = window;
    change.rect =
        RECT{origin.x, origin.y, origin.x + static_cast<LONG>(width), origin.y + static_cast<LONG>(height)};
    return change;
}

// Foreign windows moved, resized or destroyed, or moved on the screen with
// their top-level window.
void Structure(X11Connection& connection, const XEvent& event)
{
    if (event.type == DestroyNotify)
    {
        const unsigned long window = event.xdestroywindow.window;
        if (connection.foreign.erase(window) != 0)
        {
            ForeignEvent change;
            change.type = ForeignEvent::Type::Destroyed;
            change.nativeId = window;
            connection.foreignEvents.push_back(change);
        }
        return;
    }
    const XConfigureEvent& configure = event.xconfigure;
    if (X11Window* const ours = connection.Find(configure.window))
    {
        // Our own top-level window, placed by the window manager (moves we
        // asked for come back as they were asked).
        const ForeignEvent change =
            Moved(connection, configure.window, static_cast<unsigned>(configure.width),
                  static_cast<unsigned>(configure.height));
        // The known rectangle is updated before the event is queued, so a second ConfigureNotify
        // with the same result adds nothing.
        const RECT& known = ours->screenRect;
        if (ours->kind == X11Window::Kind::TopLevel &&
            (change.rect.left != known.left || change.rect.top != known.top ||
             change.rect.right != known.right || change.rect.bottom != known.bottom))
        {
            ours->screenRect = change.rect;
            ForeignEvent moved = change;
            moved.type = ForeignEvent::Type::RootMoved;
            connection.foreignEvents.push_back(moved);
        }
        return;
    }
    if (connection.foreign.count(configure.window) != 0)
    {
        connection.foreignEvents.push_back(Moved(connection, configure.window,
                                                 static_cast<unsigned>(configure.width),
                                                 static_cast<unsigned>(configure.height)));
        return;
    }
    // The window is neither ours nor followed itself, but may be the top-level client of followed
    // ones. Those keep their place in their parent when it moves and get no event of their own, so
    // they are measured anew.
    for (const auto& [window, topLevel] : connection.foreign)
    {
        Window root = 0;
        int x = 0;
        int y = 0;
        unsigned width = 0;
        unsigned height = 0;
        unsigned border = 0;
        unsigned depth = 0;
        // The comparison comes first, so the server is asked only about matching windows; a result
        // of 0 means the geometry could not be read, and the window is skipped.
        if (topLevel == configure.window &&
            XGetGeometry(connection.display, window, &root, &x, &y, &width, &height, &border, &depth) != 0)
        {
            connection.foreignEvents.push_back(Moved(connection, window, width, height));
        }
    }
}

// Focus moving between our top-level windows and elsewhere (not within one,
// not for grabs) changes the active window.
void Focus(X11Connection& connection, const XFocusChangeEvent& event)
{
    if (event.mode != NotifyNormal && event.mode != NotifyWhileGrabbed)
    {
        return;
    }
    // NotifyInferior means the focus passed between the window and one of its descendants; the
    // other kinds concern focus that follows the pointer or sits on the root.
    if (event.detail == NotifyInferior || event.detail == NotifyPointer ||
        event.detail == NotifyPointerRoot || event.detail == NotifyDetailNone)
    {
        return;
    }
    const X11Window* const window = connection.Find(event.window);
    if (window == nullptr || window->kind != X11Window::Kind::TopLevel)
    {
        return;
    }
    ForeignEvent change;
    change.type = event.type == FocusIn ? ForeignEvent::Type::RootFocused : ForeignEvent::Type::RootUnfocused;
    change.nativeId = event.window;
    connection.foreignEvents.push_back(change);
}

void ResourcesChanged(X11Connection& connection)
{
    const UINT dpi =
        ReadSystemDpi(connection.display, connection.rootWindow, connection.atoms.resourceManager);
    if (dpi == connection.systemDpi)
    {
        return;
    }
    ForeignEvent change;
    change.type = ForeignEvent::Type::SystemDpiChanged;
    change.oldDpi = connection.systemDpi;
    change.newDpi = dpi;
    // Set before UpdateScreenCache, which stores connection.systemDpi; in the other order the
    // cache would keep the old DPI.
    connection.systemDpi = dpi;
    UpdateScreenCache(connection);
    connection.foreignEvents.push_back(change);
}

void Translate(X11Connection& connection, XEvent& event, bool& pendingRepeat)
{
    switch (event.type)
    {
    case KeyPress:
    case KeyRelease:
        Key(connection, event.xkey, event.type == KeyPress, pendingRepeat);
        break;
    case ButtonPress:
    case ButtonRelease:
        Button(connection, event.xbutton, event.type == ButtonPress);
        break;
    case MotionNotify:
    case EnterNotify:
    case LeaveNotify:
    {
        // Entering and leaving are moves too: the layer finds the window
        // under the pointer (none of ours after leaving) itself.
        InputEvent input;
        input.type = InputEvent::Type::Motion;
        input.position = event.type == MotionNotify ? POINT{event.xmotion.x_root, event.xmotion.y_root}
                                                    : POINT{event.xcrossing.x_root, event.xcrossing.y_root};
        input.modifiers =
            ModifiersOf(event.type == MotionNotify ? event.xmotion.state : event.xcrossing.state);
        input.window =
            Receiver(connection, event.type == MotionNotify ? event.xmotion.window : event.xcrossing.window);
        connection.inputEvents.push_back(input);
        break;
    }
    // A child redraws as a whole, while another window has just the exposed rectangle presented: x
    // 10 and width 50 give the span from 10 to 60.
    case Expose:
        for (const auto& [id, window] : connection.windows)
        {
            if (window->window == event.xexpose.window && window->kind == X11Window::Kind::Child)
            {
                // A native-backed window draws itself (OpenGL): it paints
                // again, first when it appears.
                InvalidateRect(window->hwnd, nullptr, 0);
            }
            else if (window->window == event.xexpose.window)
            {
                PresentAgain(connection, *window,
                             RECT{event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                                  event.xexpose.y + event.xexpose.height});
            }
        }
        break;
    case FocusIn:
    case FocusOut:
        Focus(connection, event.xfocus);
        break;
    case ClientMessage:
        // Drag and drop uses client messages too, so the drag target sees them first and only what
        // it turns down is checked as a window manager protocol.
        if (!X11DragTarget::Handle(connection, &event.xclient))
        {
            OnClientMessage(connection, event.xclient);
        }
        break;
    case ConfigureNotify:
    case DestroyNotify:
        Structure(connection, event);
        break;
    case MappingNotify:
        if (event.xmapping.request != MappingPointer)
        {
            XRefreshKeyboardMapping(&event.xmapping);
        }
        break;
    case PropertyNotify:
        if (event.xproperty.window == connection.rootWindow &&
            event.xproperty.atom == connection.atoms.resourceManager)
        {
            ResourcesChanged(connection);
        }
        break;
    default:
        if (connection.randrEventBase >= 0 && event.type == connection.randrEventBase + RRScreenChangeNotify)
        {
            // Lets Xlib learn the new screen size before the cache is updated; QueryMonitors reads
            // that size when RandR gives no monitors.
            XRRUpdateConfiguration(&event);
            UpdateScreenCache(connection);
        }
        break;
    }
}
} // namespace

void DrainEvents(X11Connection& connection)
{
    // Kept across the events of one drain: a release is swallowed only when its press is already
    // queued, so that press follows in this same loop.
    bool pendingRepeat = false;
    // XPending also flushes our waiting requests, and its count keeps XNextEvent from blocking.
    while (XPending(connection.display) > 0)
    {
        XEvent event;
        XNextEvent(connection.display, &event);
        // The input method takes the events it needs, such as the keys of a composition;
        // translating those as well would report them twice.
        if (XFilterEvent(&event, 0))
        {
            continue;
        }
        Translate(connection, event, pendingRepeat);
    }
}
} // namespace wl::x11
