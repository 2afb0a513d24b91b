/*
 * These tests check how the layer's windows live, move, gain focus and end against a real X
 * server. In the fixture tests, the connection `host` acts as the other side, a host program or
 * window manager: it changes something on the server, XSync pushes the request out, and PumpUntil
 * runs the layer's messages until the expected state appears. CurrentHandler records the messages
 * the windows receive on the way. The two tests at the end use no fixture; they open their own
 * connection and skip without a server, because they look at process-wide state: the Xlib error
 * handler, and the threads and sockets of the process.
 */
#include "windowing/core/Activation.h"
#include "windowing/core/Dpi.h"
#include "windowing/core/Focus.h"
#include "windowing/core/ForeignWindow.h"
#include "windowing/core/Geometry.h"
#include "windowing/core/InputMessages.h"
#include "windowing/core/MessageQueue.h"
#include "windowing/core/NativeBacked.h"
#include "windowing/core/VirtualKeys.h"
#include "windowing/core/WindowTree.h"
#include "windowing/x11/X11Monitors.h"
#include "windowing/x11/tests/X11TestFixture.h"

#include <X11/Xatom.h>
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <vector>

namespace wl::testing
{
namespace
{
// The entries of a /proc folder of the process whose link target starts
// with the prefix (every entry for an empty prefix).
int CountEntries(const char* folder, const std::string& prefix)
{
    // A folder that cannot be opened gives a null directory, so the loop ends at its first test
    // and the count is 0.
    int count = 0;
    DIR* const directory = opendir(folder);
    while (dirent* const entry = directory != nullptr ? readdir(directory) : nullptr)
    {
        // Skips "." and "..", which readdir lists as well and which are neither threads nor
        // descriptors.
        if (entry->d_name[0] == '.')
        {
            continue;
        }
        if (prefix.empty())
        {
            ++count;
            continue;
        }
        // readlink writes no terminating zero. The zeroed buffer, filled to at most 255 bytes,
        // keeps the text terminated; a longer target is cut, which does not matter for a short
        // prefix.
        char target[256] = {};
        const std::string path = std::string(folder) + "/" + entry->d_name;
        // rfind from position 0 can match at the very start alone, so "socket:[123]" counts for
        // "socket:" while a path containing that text further on does not. The descriptor that
        // opendir itself holds links to a folder and is not counted either.
        if (readlink(path.c_str(), target, sizeof target - 1) > 0 &&
            std::string(target).rfind(prefix, 0) == 0)
        {
            ++count;
        }
    }
    if (directory != nullptr)
    {
        closedir(directory);
    }
    return count;
}

TEST(XftDpi, ResourceTextGivesTheDpiOrTheDefault)
{
    // The cases cover rounding to the nearest whole number (120.4 gives 120, 96.6 gives 97), a
    // last line without a newline, and an entry between others. Text, a negative number and 5000
    // fall back to 96, as does the longer name "Xft.dpix", so the name has to match up to its
    // colon.
    const struct
    {
        const char* resources;
        UINT dpi;
    } cases[] = {{"Xft.dpi:\t144\n", 144},  {"Xft.antialias:\t1\nXft.dpi: 120.4\nXft.hinting:\t1\n", 120},
                 {"Xft.dpi:\t96.6", 97},    {"", 96},
                 {"Xft.dpi:\tlarge\n", 96}, {"Xft.dpi:\t5000\n", 96},
                 {"Xft.dpi:\t-96\n", 96},   {"Xft.dpix:\t144\n", 96}};
    for (const auto& testCase : cases)
    {
        EXPECT_EQ(x11::ParseXftDpi(testCase.resources), testCase.dpi) << testCase.resources;
    }
}

TEST_F(X11Test, AHostDestroyingItsWindowEndsTheEditorWithoutAFatalError)
{
    const unsigned long parent = HostWindow(RECT{0, 0, 300, 200});
    const HWND wrapper = WrapForeignWindow(parent);
    const HWND editor = Create(WS_CHILD | WS_VISIBLE, wrapper, RECT{0, 0, 300, 200});
    std::vector<HWND> destroyed;
    // Records the destroyed windows and returns no result, so the destruction runs its normal
    // course.
    CurrentHandler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_DESTROY)
        {
            destroyed.push_back(hwnd);
        }
        return std::nullopt;
    };
    // The editor needs its X window before the host acts; otherwise there would be no window on
    // the server to be destroyed along with the parent.
    ASSERT_TRUE(PumpUntil([&] { return GetNativeWindowId(editor) != 0; }));
    XDestroyWindow(host, parent);
    XSync(host, False);
    // The X server destroys the subwindows together with the parent. The layer learns of it
    // through events, so the wrapper's end is waited for, and the editor must be gone by then too.
    // One WM_DESTROY is expected, for the editor and none for the wrapper.
    ASSERT_TRUE(PumpUntil([&] { return IsWindow(wrapper) == 0; }));
    EXPECT_EQ(IsWindow(editor), 0);
    EXPECT_EQ(destroyed, std::vector<HWND>{editor});
    // The editor's X window is already gone on the server when the layer destroys it, which raises
    // BadWindow. Xlib's default handler would end the process here; the layer records the error
    // instead.
    EXPECT_GE(x11::RecordedErrors(BadWindow), 1u) << "destroying the editor's X window after its parent";
}

TEST_F(X11Test, TheEditorFollowsTheHostsWindowOnTheScreen)
{
    // The wrapped window is nested at (10, 20) inside a top-level window at (100, 100), so the
    // editor's origin on the screen starts at x = 100 + 10 = 110.
    const unsigned long topLevel = HostWindow(RECT{100, 100, 500, 400});
    const Window parent = XCreateSimpleWindow(host, topLevel, 10, 20, 300, 200, 0, 0, 0xFFFFFF);
    XMapWindow(host, parent);
    XSync(host, False);
    const HWND wrapper = WrapForeignWindow(parent);
    const HWND editor = Create(WS_CHILD | WS_VISIBLE, wrapper, RECT{0, 0, 200, 100});
    ASSERT_TRUE(PumpUntil([&] { return GetNativeWindowId(editor) != 0; }));
    const auto origin = [&]
    {
        POINT point{0, 0};
        ClientToScreen(editor, &point);
        return point;
    };
    EXPECT_EQ(origin().x, 110);
    // Moves the outer window alone. The wrapped window keeps its place within its parent, so its
    // screen position changes without a move of its own: 150 + 10 = 160 and 130 + 20 = 150.
    XMoveWindow(host, topLevel, 150, 130);
    XSync(host, False);
    EXPECT_TRUE(PumpUntil([&] { return origin().x == 160 && origin().y == 150; }))
        << origin().x << ", " << origin().y;
    // The size belongs to the host: a resize from its side has to show up as the wrapper's client
    // area.
    XResizeWindow(host, parent, 320, 240);
    XSync(host, False);
    RECT client{};
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            GetClientRect(wrapper, &client);
            return client.right == 320 && client.bottom == 240;
        }));
}

TEST_F(X11Test, ResizingTheHostsWindowIsRefused)
{
    const unsigned long parent = HostWindow(RECT{0, 0, 300, 200});
    const HWND wrapper = WrapForeignWindow(parent);
    // The call itself has to report failure with 0, and the size read from the server below has to
    // be unchanged.
    EXPECT_EQ(SetWindowPos(wrapper, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER), 0);
    // Pumping before the check gives a resize request sent by mistake time to reach the server;
    // reading the size at once could miss it.
    PumpPending(50);
    XWindowAttributes attributes{};
    XGetWindowAttributes(host, parent, &attributes);
    EXPECT_EQ(attributes.width, 300);
    EXPECT_EQ(attributes.height, 200);
}

TEST_F(X11Test, KeysTheEditorPassesOnReachTheHostsWindow)
{
    const unsigned long parent = HostWindow(RECT{0, 0, 300, 200});
    // Key events sent to the host's window reach this connection just because it selects them
    // here.
    XSelectInput(host, parent, KeyPressMask | KeyReleaseMask);
    const HWND wrapper = WrapForeignWindow(parent);
    const HWND editor = Create(WS_CHILD | WS_VISIBLE, wrapper, RECT{0, 0, 300, 200});
    CurrentHandler() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> std::optional<LRESULT>
    {
        if (message == WM_KEYDOWN || message == WM_KEYUP)
        {
            // The editor hands a key on by posting it to its parent, the wrapper; the layer then
            // has to turn it into an X event for the host's window. Returning 0 ends the handling
            // in the editor.
            PostMessage(GetParent(hwnd), message, wParam, lParam);
            return 0;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(PumpUntil([&] { return GetNativeWindowId(editor) != 0; }));
    SetFocus(editor);
    const KeyCode f5 = XKeysymToKeycode(host, XK_F5);
    // The press is built by hand and sent straight to the editor's X window, so neither the real
    // keyboard nor the server's input focus takes part.
    XEvent press{};
    press.xkey.type = KeyPress;
    press.xkey.window = GetNativeWindowId(editor);
    press.xkey.root = DefaultRootWindow(host);
    press.xkey.keycode = f5;
    press.xkey.same_screen = True;
    XSendEvent(host, press.xkey.window, False, KeyPressMask, &press);
    XSync(host, False);
    bool forwarded = false;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            // Empties the whole queue in each round and keeps a match in `forwarded`, because an
            // event taken from the queue is not seen again in a later round. send_event
            // distinguishes an event sent by a client from a real key press, and the key code must
            // come through unchanged.
            while (XPending(host) > 0)
            {
                XEvent event;
                XNextEvent(host, &event);
                forwarded = forwarded || (event.type == KeyPress && event.xkey.window == parent &&
                                          event.xkey.keycode == f5 && event.xkey.send_event);
            }
            return forwarded;
        }));
}

TEST_F(X11Test, TheWindowManagerClosesAndPingsATopLevelWindow)
{
    const HWND window = Create(WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, RECT{10, 10, 210, 110}, "Tool");
    std::vector<UINT> messages;
    CurrentHandler() = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_SYSCOMMAND || message == WM_CLOSE)
        {
            messages.push_back(message);
        }
        return std::nullopt;
    };
    unsigned long native = 0;
    // The assignment inside the condition keeps the id that ended the wait, for use in the events
    // below.
    ASSERT_TRUE(PumpUntil([&] { return (native = GetNativeWindowId(window)) != 0; }));
    const Window root = DefaultRootWindow(host);
    // A window answers a ping by sending the message back to the root window, so the host has to
    // listen there before it sends the ping.
    XSelectInput(host, root, SubstructureNotifyMask);
    const Atom protocols = XInternAtom(host, "WM_PROTOCOLS", False);
    const Atom ping = XInternAtom(host, "_NET_WM_PING", False);
    // A ping carries the protocol atom, a time stamp and the window id in its first three values.
    // The time stamp 4711 is arbitrary and has to come back unchanged, which ties the answer to
    // this ping.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = native;
    event.xclient.message_type = protocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(ping);
    event.xclient.data.l[1] = 4711;
    event.xclient.data.l[2] = static_cast<long>(native);
    // With an empty event mask the X server delivers the event to the client that created the
    // window, here the layer's connection. That is how a window manager sends protocol messages.
    XSendEvent(host, native, False, NoEventMask, &event);
    XSync(host, False);
    bool answered = false;
    ASSERT_TRUE(PumpUntil(
        [&]
        {
            while (XPending(host) > 0)
            {
                XEvent reply;
                XNextEvent(host, &reply);
                answered = answered || (reply.type == ClientMessage && reply.xclient.window == root &&
                                        static_cast<Atom>(reply.xclient.data.l[0]) == ping &&
                                        reply.xclient.data.l[1] == 4711);
            }
            return answered;
        }));
    // The same event is sent again with the protocol atom replaced. A close request has to run
    // through WM_SYSCOMMAND and then WM_CLOSE, and since the handler answers neither, the window
    // is destroyed. The earlier ping must add no message to that list.
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(host, "WM_DELETE_WINDOW", False));
    XSendEvent(host, native, False, NoEventMask, &event);
    XSync(host, False);
    ASSERT_TRUE(PumpUntil([&] { return IsWindow(window) == 0; }));
    EXPECT_EQ(messages, (std::vector<UINT>{WM_SYSCOMMAND, WM_CLOSE}));
}

TEST_F(X11Test, TheWindowSystemsFocusDrivesTheActiveWindow)
{
    const HWND first = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT{10, 10, 110, 110});
    const HWND second = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT{200, 10, 300, 110});
    ASSERT_TRUE(PumpUntil([&] { return GetNativeWindowId(first) != 0 && GetNativeWindowId(second) != 0; }));
    // Both windows are shown on creation, and the later one is the active one. That makes the
    // switch to `first` below a visible change.
    ASSERT_EQ(GetActiveWindow(), second);
    XSetInputFocus(host, GetNativeWindowId(first), RevertToNone, CurrentTime);
    XSync(host, False);
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == first; }));
    // Focus on None stands for the keyboard leaving the layer's windows; no window may stay active
    // then.
    XSetInputFocus(host, None, RevertToNone, CurrentTime);
    XSync(host, False);
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == nullptr; })) << "focus left our windows";
}

TEST_F(X11Test, ATopLevelWindowPlacedByTheWindowManagerKeepsItsPlace)
{
    const HWND window = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT{10, 10, 210, 110});
    std::vector<UINT> notified;
    CurrentHandler() = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_MOVE || message == WM_SIZE)
        {
            notified.push_back(message);
        }
        return std::nullopt;
    };
    unsigned long native = 0;
    ASSERT_TRUE(PumpUntil([&] { return (native = GetNativeWindowId(window)) != 0; }));
    // The request comes from the host's connection, as it would from a window manager. Position
    // and size become the edges 60 + 300 = 360 and 70 + 150 = 220.
    XMoveResizeWindow(host, native, 60, 70, 300, 150);
    XSync(host, False);
    RECT rect{};
    EXPECT_TRUE(PumpUntil(
        [&]
        {
            GetWindowRect(window, &rect);
            return rect.left == 60 && rect.top == 70 && rect.right == 360 && rect.bottom == 220;
        }))
        << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom;
    // The exact list matters: one move and one size, in this order, with no second pair from the
    // layer reacting to its own update.
    EXPECT_EQ(notified, (std::vector<UINT>{WM_MOVE, WM_SIZE}));
    // Further pumping gives a request that puts the window back at its old place time to show on
    // the server.
    PumpPending(50);
    XWindowAttributes attributes{};
    XGetWindowAttributes(host, native, &attributes);
    EXPECT_EQ(attributes.x, 60) << "not moved back";
    EXPECT_EQ(attributes.width, 300);
}

TEST_F(X11Test, ANewXftDpiRunsTheDpiChangeForEveryRoot)
{
    // Set before the window is created, because in the Win32 model a window takes its DPI
    // awareness from the thread at creation.
    SetThreadDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const HWND window = Create(WS_POPUP | WS_VISIBLE, nullptr, RECT{10, 10, 210, 110});
    std::vector<WPARAM> changes;
    CurrentHandler() = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT>
    {
        if (message == WM_DPICHANGED)
        {
            // The low word of wParam holds the horizontal DPI, 144 or 96 here.
            changes.push_back(wParam & 0xFFFF);
            return 0;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(PumpUntil([&] { return GetNativeWindowId(window) != 0; }));
    const Window root = DefaultRootWindow(host);
    const char resources[] = "Xft.dpi:\t144\n";
    // The property holds the 13 characters of the text; the terminating zero is left out through
    // sizeof minus 1.
    XChangeProperty(host, root, XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(resources), sizeof resources - 1);
    XSync(host, False);
    // The result is kept, not asserted at once: a failed assertion would leave the test before the
    // property is deleted, and the 144 would stay on the root window for whatever runs next.
    const bool changed = PumpUntil([&] { return !changes.empty(); });
    XDeleteProperty(host, root, XA_RESOURCE_MANAGER);
    XSync(host, False);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changes.front(), 144u);
    // Read before messages are pumped again, so the deletion above has not yet taken the value
    // back to 96.
    EXPECT_EQ(GetDpiForSystem(), 144u);
    ASSERT_TRUE(PumpUntil([&] { return changes.size() == 2; })) << "and back to 96";
    EXPECT_EQ(changes.back(), 96u);
}

// A global, because an Xlib error handler is a plain function that gets no context of its own.
int g_otherErrors = 0;

int CountOtherError(Display*, XErrorEvent*)
{
    ++g_otherErrors;
    return 0;
}

TEST(X11ErrorHandler, ErrorsOfOtherConnectionsReachThePreviousHandlerWhichReturnsAtTheLastRelease)
{
    Display* const other = OpenHost();
    if (other == nullptr)
    {
        GTEST_SKIP() << "no X server: run under xvfb-run -a (Xvfb could not start)";
    }
    g_otherErrors = 0;
    // Xlib keeps one error handler for the whole process, whatever the connection. This one has to
    // be installed before the layer is acquired, so that the layer finds it as the previous
    // handler.
    const XErrorHandler previous = XSetErrorHandler(&CountOtherError);
    AcquireLayer();
    ASSERT_TRUE(x11::UseX11Backend());
    constexpr unsigned long kNoWindow = 0x7FFFFFF0;
    // Wrapping an id that names no window fails on the layer's own connection: the call gives null
    // and the error is recorded, and the counting handler must not see it.
    EXPECT_EQ(WrapForeignWindow(kNoWindow), nullptr);
    EXPECT_GE(x11::RecordedErrors(BadWindow), 1u) << "recorded, not passed on";
    EXPECT_EQ(g_otherErrors, 0);
    // The same error on a connection that is not the layer's has to be passed on. XSync waits
    // until the server has handled the request, so the error has arrived before the count is read.
    XDestroyWindow(other, kNoWindow);
    XSync(other, False);
    EXPECT_EQ(g_otherErrors, 1) << "chained to the handler installed before";
    ReleaseLayer();
    // XSetErrorHandler returns the handler it replaces, so one call both shows that the release
    // put the counting handler back and restores the one from before the test.
    EXPECT_EQ(XSetErrorHandler(previous), &CountOtherError) << "the layer's handler is gone";
    XCloseDisplay(other);
}

TEST(X11ModuleLifetime, LoadingAndUnloadingAnEditorModuleLeavesNoThreadAndNoConnection)
{
    Display* const host = OpenHost();
    if (host == nullptr)
    {
        GTEST_SKIP() << "no X server: run under xvfb-run -a (Xvfb could not start)";
    }
    const Window parent = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 300, 200, 0, 0, 0xFFFFFF);
    XMapWindow(host, parent);
    XSync(host, False);
    // The baseline is taken after the host's connection is open, so its socket is part of both
    // counts.
    const int threads = CountEntries("/proc/self/task", "");
    const int sockets = CountEntries("/proc/self/fd", "socket:");
    for (int i = 0; i < 20; ++i)
    {
        // RTLD_LOCAL keeps the module's symbols out of the rest of the process, which is why the
        // entry point is looked up through the module's own handle.
        void* const module = dlopen(WL_X11_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        const auto run =
            reinterpret_cast<int (*)(unsigned long)>(dlsym(module, "OpenAndCloseEmbeddedEditor"));
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run(parent), 1) << "round " << i;
        EXPECT_EQ(dlclose(module), 0);
        // Comparing after every round, not once at the end, shows the round in which a thread or a
        // connection was first left behind. The check follows dlclose, so what the unloading
        // itself releases is included.
        EXPECT_EQ(CountEntries("/proc/self/task", ""), threads) << "round " << i;
        EXPECT_EQ(CountEntries("/proc/self/fd", "socket:"), sockets) << "round " << i;
    }
    XDestroyWindow(host, parent);
    XCloseDisplay(host);
}
} // namespace
} // namespace wl::testing
