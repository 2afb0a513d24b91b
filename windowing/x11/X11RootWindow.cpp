/*
 * Creates the native windows of composition roots and their children and writes the properties a
 * window manager reads. A root is either a top-level window, which gets protocols, drag-and-drop
 * support and its properties before it is recorded, or a child of a foreign window, which gets
 * none of these. Each window made is entered in the connection's table under its X id, and that id
 * is what the caller receives. Properties can be applied again later; for a mapped window the
 * state changes are also sent to the window manager as requests.
 */
#include "windowing/x11/X11RootWindow.h"

#include "windowing/x11/X11Connection.h"
#include "windowing/x11/X11DragTarget.h"
#include "windowing/x11/X11Embedding.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <unistd.h>
#include <vector>

namespace wl::x11
{
namespace
{
// StructureNotifyMask reports the window's own moves, resizes, mapping and destruction; the rest
// are exposure, pointer, keyboard and focus events.
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask |
                            FocusChangeMask | StructureNotifyMask;

// The Motif hints: flags, functions, decorations, input mode, status.
constexpr unsigned long kMotifFunctions = 1;
constexpr unsigned long kMotifDecorations = 2;
// Functions and decorations number the same feature differently: resize is 2 as a function and 4
// as a decoration. The two sets must not be mixed.
constexpr unsigned long kFunctionResize = 2;
constexpr unsigned long kFunctionMove = 4;
constexpr unsigned long kFunctionMinimize = 8;
constexpr unsigned long kFunctionMaximize = 16;
constexpr unsigned long kFunctionClose = 32;
constexpr unsigned long kDecorBorder = 2;
constexpr unsigned long kDecorResize = 4;
constexpr unsigned long kDecorTitle = 8;
constexpr unsigned long kDecorMenu = 16;
constexpr unsigned long kDecorMinimize = 32;
constexpr unsigned long kDecorMaximize = 64;

// These kinds become override-redirect windows: the window manager neither places nor decorates
// them, so they appear exactly where they are put.
bool IsPopup(RootKind kind)
{
    return kind == RootKind::PopupMenu || kind == RootKind::PopupCombo || kind == RootKind::Tooltip;
}

void SetAtoms(X11Connection& connection, Window window, Atom property, const std::vector<Atom>& values)
{
    // An empty list removes the property instead of leaving an old value behind.
    if (values.empty())
    {
        XDeleteProperty(connection.display, window, property);
        return;
    }
    // Xlib takes format 32 data as an array of long, even where long has 64 bits; an array of
    // 32-bit integers would be misread there.
    std::vector<unsigned long> longs(values.begin(), values.end());
    XChangeProperty(connection.display, window, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(longs.data()), static_cast<int>(longs.size()));
}

// A kind that no case returns for ends as a normal window.
Atom TypeAtom(const X11Atoms& atoms, RootKind kind)
{
    switch (kind)
    {
    case RootKind::Dialog:
        return atoms.typeDialog;
    case RootKind::Utility:
        return atoms.typeUtility;
    case RootKind::PopupMenu:
        return atoms.typePopupMenu;
    case RootKind::PopupCombo:
        return atoms.typeCombo;
    case RootKind::Tooltip:
        return atoms.typeTooltip;
    case RootKind::Normal:
        break;
    }
    return atoms.typeNormal;
}

// Asks the window manager to add or remove a state of a mapped window (it
// owns the property then).
void RequestState(X11Connection& connection, Window window, Atom state, bool add)
{
    constexpr long kRemove = 0;
    constexpr long kAdd = 1;
    constexpr long kNormalSource = 1;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = connection.atoms.netWmState;
    event.xclient.format = 32;
    // Two states could be changed in one message; the second, l[2], stays 0 for none.
    event.xclient.data.l[0] = add ? kAdd : kRemove;
    event.xclient.data.l[1] = static_cast<long>(state);
    event.xclient.data.l[3] = kNormalSource;
    // Goes to the root window with the substructure masks, since that is where the window manager
    // listens. The window meant is named inside the event.
    XSendEvent(connection.display, connection.rootWindow, False,
               SubstructureNotifyMask | SubstructureRedirectMask, &event);
}

// Moving is always allowed, the other functions follow the decorations. A frame with resize and
// close gives functions 4 + 2 + 32 = 38 and decorations 2 + 8 + 16 + 4 = 30.
void SetMotifHints(X11Connection& connection, Window window, const RootDecorations& decorations)
{
    unsigned long functions = kFunctionMove;
    functions |= decorations.resize ? kFunctionResize : 0;
    functions |= decorations.minimise ? kFunctionMinimize : 0;
    functions |= decorations.maximise ? kFunctionMaximize : 0;
    functions |= decorations.close ? kFunctionClose : 0;
    unsigned long decor = 0;
    if (decorations.frame)
    {
        decor = kDecorBorder | kDecorTitle | kDecorMenu;
        decor |= decorations.resize ? kDecorResize : 0;
        decor |= decorations.minimise ? kDecorMinimize : 0;
        decor |= decorations.maximise ? kDecorMaximize : 0;
    }
    // The decorations flag is set even when their value is 0: that is what asks for a window
    // without a frame, where a missing flag would leave the choice to the window manager.
    const unsigned long hints[5] = {kMotifFunctions | kMotifDecorations, functions, decor, 0, 0};
    XChangeProperty(connection.display, window, connection.atoms.motifWmHints, connection.atoms.motifWmHints,
                    32, PropModeReplace, reinterpret_cast<const unsigned char*>(hints), 5);
}

void SetTitle(X11Connection& connection, Window window, const std::string& title)
{
    const auto* const bytes = reinterpret_cast<const unsigned char*>(title.data());
    const int length = static_cast<int>(title.size());
    // The length is in bytes, not characters, and the terminator is not sent. The title goes to
    // both the newer property and the older WM_NAME, for window managers that read only the
    // latter.
    XChangeProperty(connection.display, window, connection.atoms.netWmName, connection.atoms.utf8String, 8,
                    PropModeReplace, bytes, length);
    XChangeProperty(connection.display, window, XA_WM_NAME, connection.atoms.utf8String, 8, PropModeReplace,
                    bytes, length);
}

void SetSizeHints(X11Connection& connection, Window window, const RootProperties& properties)
{
    XSizeHints* const hints = XAllocSizeHints();
    if (hints == nullptr)
    {
        return;
    }
    // Says that the position was chosen on purpose, so that the window manager keeps it. The
    // position itself is taken from the window, not from these hints.
    hints->flags = PPosition | USPosition;
    // A limit counts only when both of its sides are positive: 300 by 0 sets no minimum at all.
    if (properties.minSize.cx > 0 && properties.minSize.cy > 0)
    {
        hints->flags |= PMinSize;
        hints->min_width = properties.minSize.cx;
        hints->min_height = properties.minSize.cy;
    }
    if (properties.maxSize.cx > 0 && properties.maxSize.cy > 0)
    {
        hints->flags |= PMaxSize;
        hints->max_width = properties.maxSize.cx;
        hints->max_height = properties.maxSize.cy;
    }
    XSetWMNormalHints(connection.display, window, hints);
    XFree(hints);
}

// With WM_DELETE_WINDOW listed, closing arrives as a message instead of the window manager cutting
// the connection. The ping and the process id together let it tell, and end, a client that no
// longer answers.
void SetProtocols(X11Connection& connection, Window window)
{
    Atom protocols[] = {connection.atoms.wmDeleteWindow, connection.atoms.netWmPing};
    XSetWMProtocols(connection.display, window, protocols, 2);
    // An unsigned long for the same reason as in SetAtoms: format 32 is read as long.
    const unsigned long pid = static_cast<unsigned long>(getpid());
    XChangeProperty(connection.display, window, connection.atoms.netWmPid, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&pid), 1);
    XClassHint* const classHint = XAllocClassHint();
    if (classHint != nullptr)
    {
        char name[] = "orvik";
        classHint->res_name = name;
        classHint->res_class = name;
        XSetClassHint(connection.display, window, classHint);
        XFree(classHint);
    }
}

// The colormap is created here and returned through the last parameter, so that the caller can
// record it with the window.
Window MakeWindow(X11Connection& connection, Window parent, RECT rect, Visual* visual, int depth,
                  bool overrideRedirect, unsigned long& colormap)
{
    XSetWindowAttributes attributes{};
    // A window needs a colormap of its own visual. Together with the border pixel below this also
    // permits a visual or depth other than the parent's, where the inherited defaults would fail
    // with BadMatch.
    colormap = XCreateColormap(connection.display, connection.rootWindow, visual, AllocNone);
    attributes.colormap = colormap;
    attributes.border_pixel = 0;
    // No background: the server does not clear exposed areas before the pixels are presented,
    // which would flicker.
    attributes.background_pixmap = None;
    attributes.event_mask = kEventMask;
    attributes.override_redirect = overrideRedirect ? True : False;
    // X refuses a width or height of 0, so an empty or inverted rectangle becomes one pixel.
    const unsigned width = static_cast<unsigned>(std::max<LONG>(rect.right - rect.left, 1));
    const unsigned height = static_cast<unsigned>(std::max<LONG>(rect.bottom - rect.top, 1));
    return XCreateWindow(
        connection.display, parent, rect.left, rect.top, width, height, 0, depth, InputOutput, visual,
        CWColormap | CWBorderPixel | CWBackPixmap | CWEventMask | CWOverrideRedirect, &attributes);
}

// The connection's table owns the record. The graphics context is made on the window itself and so
// fits its depth; presenting draws with it.
std::uint64_t Register(X11Connection& connection, HWND hwnd, X11Window::Kind kind, Window window,
                       Window parent, unsigned long colormap)
{
    auto record = std::make_unique<X11Window>();
    record->kind = kind;
    record->hwnd = hwnd;
    record->window = window;
    record->parent = parent;
    record->colormap = colormap;
    record->gc = XCreateGC(connection.display, window, 0, nullptr);
    connection.windows[window] = std::move(record);
    return window;
}
} // namespace

std::uint64_t CreateRootWindow(X11Connection& connection, HWND hwnd, const RootSpec& spec)
{
    if (connection.visual == nullptr)
    {
        return 0;
    }
    auto* const visual = static_cast<Visual*>(connection.visual);
    unsigned long colormap = 0;
    if (spec.parent != 0)
    {
        XWindowAttributes attributes{};
        // The parent belongs to someone else and may be gone already; this fails then, before
        // anything is created.
        if (XGetWindowAttributes(connection.display, spec.parent, &attributes) == 0)
        {
            return 0;
        }
        int x = 0;
        int y = 0;
        Window child = 0;
        XTranslateCoordinates(connection.display, spec.parent, connection.rootWindow, 0, 0, &x, &y, &child);
        // The wanted rectangle is in screen coordinates, but a child is placed relative to its
        // parent. With the parent's origin at (100, 50), a left and top of (120, 80) become (20,
        // 30).
        const RECT rect{spec.rect.left - x, spec.rect.top - y, spec.rect.right - x, spec.rect.bottom - y};
        const Window window = MakeWindow(connection, spec.parent, rect, visual, 24, false, colormap);
        return window != 0
                   ? Register(connection, hwnd, X11Window::Kind::Embedded, window, spec.parent, colormap)
                   : 0;
    }
    // The position needs no translation here, as the parent is the screen's root window.
    const Window window = MakeWindow(connection, connection.rootWindow, spec.rect, visual, 24,
                                     IsPopup(spec.properties.kind), colormap);
    if (window == 0)
    {
        return 0;
    }
    SetProtocols(connection, window);
    X11DragTarget::Advertise(connection, window);
    // Not mapped yet, so the properties alone are enough and no requests are sent.
    ApplyRootProperties(connection, window, spec.properties, false);
    const std::uint64_t id = Register(connection, hwnd, X11Window::Kind::TopLevel, window, 0, colormap);
    // The lookup finds the record only because Register has just added it.
    connection.Find(id)->screenRect = spec.rect;
    return id;
}

std::uint64_t CreateChildWindow(X11Connection& connection, HWND hwnd, std::uint64_t parent, RECT rect,
                                std::uint64_t visualId)
{
    Visual* visual = static_cast<Visual*>(connection.visual);
    int depth = 24;
    // A visual of its own, such as one chosen for OpenGL, brings its own depth: the two must match
    // when the window is created. With 0 the child shares the connection's visual at depth 24.
    if (visualId != 0)
    {
        XVisualInfo wanted{};
        wanted.visualid = visualId;
        int count = 0;
        XVisualInfo* const found = XGetVisualInfo(connection.display, VisualIDMask, &wanted, &count);
        if (found == nullptr)
        {
            return 0;
        }
        visual = found->visual;
        depth = found->depth;
        // Frees the list only; the visual it pointed to belongs to the display and stays usable.
        XFree(found);
    }
    // The parent must be a window recorded on this connection, unlike the foreign parent of an
    // embedded root.
    if (visual == nullptr || connection.Find(parent) == nullptr)
    {
        return 0;
    }
    unsigned long colormap = 0;
    const Window window = MakeWindow(connection, parent, rect, visual, depth, false, colormap);
    return window != 0 ? Register(connection, hwnd, X11Window::Kind::Child, window, parent, colormap) : 0;
}

// Writes the whole set at each call and deletes what no longer applies, so nothing from an earlier
// call lingers. It does not use the window's record, which is why CreateRootWindow can call it
// before registering.
void ApplyRootProperties(X11Connection& connection, unsigned long window, const RootProperties& properties,
                         bool mapped)
{
    const X11Atoms& atoms = connection.atoms;
    SetAtoms(connection, window, atoms.netWmWindowType, {TypeAtom(atoms, properties.kind)});
    SetMotifHints(connection, window, properties.decorations);
    const Window transientFor =
        properties.transientFor != 0 ? TopLevelClient(connection, properties.transientFor) : 0;
    // An owner for which no top-level client is found counts as no owner.
    if (transientFor != 0)
    {
        XSetTransientForHint(connection.display, window, transientFor);
    }
    else
    {
        XDeleteProperty(connection.display, window, XA_WM_TRANSIENT_FOR);
    }
    std::vector<Atom> states;
    if (properties.modal)
    {
        states.push_back(atoms.stateModal);
    }
    if (properties.above)
    {
        states.push_back(atoms.stateAbove);
    }
    SetAtoms(connection, window, atoms.netWmState, states);
    // Both states are sent whether on or off, so that one switched off since the last call is
    // removed too.
    if (mapped)
    {
        RequestState(connection, window, atoms.stateModal, properties.modal);
        RequestState(connection, window, atoms.stateAbove, properties.above);
    }
    if (properties.opacity < 255)
    {
        // Spreads 0 to 255 over 32 bits: the quotient is 0x01010101, so 128 gives 0x80808080.
        // Fully opaque windows carry no property at all.
        const unsigned long opacity = 0xFFFFFFFFul / 255 * properties.opacity;
        XChangeProperty(connection.display, window, atoms.netWmWindowOpacity, XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(&opacity), 1);
    }
    else
    {
        XDeleteProperty(connection.display, window, atoms.netWmWindowOpacity);
    }
    SetTitle(connection, window, properties.title);
    SetSizeHints(connection, window, properties);
    // The requests above only wait in Xlib's buffer; this sends them without waiting for the
    // server.
    XFlush(connection.display);
}
} // namespace wl::x11
