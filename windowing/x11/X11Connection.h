#pragma once

#include "windowing/core/Backend.h"
#include "windowing/x11/X11Atoms.h"
#include "windowing/x11/X11Present.h"

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

typedef struct _XDisplay Display;
typedef struct _XGC* GC;
typedef struct _XIM* XIM;
typedef struct _XIC* XIC;

namespace wl::x11
{
// A native window the back-end made: a composition root (top-level or
// embedded in a foreign window) or a native-backed child.
struct X11Window
{
    enum class Kind
    {
        TopLevel,
        Embedded,
        Child
    };

    X11Window() = default;
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;
    ~X11Window();

    Kind kind = Kind::TopLevel;
    HWND hwnd = nullptr;
    unsigned long window = 0;
    // Embedded: the foreign parent window.
    unsigned long parent = 0;
    unsigned long colormap = 0;
    GC gc = nullptr;
    bool mapped = false;
    // Top-level: the client area on the screen as the layer knows it.
    RECT screenRect;
    // The pixels last presented, kept for exposures.
    cairo_surface_t* shown = nullptr;
    std::unique_ptr<X11SharedImage> shared;
};

// One GUI thread's connection to the X server: only that thread uses it.
class X11Connection
{
public:
    // The calling thread's connection, opened when needed; null when the
    // display cannot be opened.
    static X11Connection* ForThread();
    // The calling thread's connection if it is open.
    static X11Connection* Existing();
    // Closes the calling thread's connection and destroys its windows.
    static void CloseForThread();
    // The connections open in the process.
    static int OpenCount();

    explicit X11Connection(Display* display);
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;
    ~X11Connection();

    Display* const display;
    const X11Atoms atoms;
    const int screen;
    const unsigned long rootWindow;
    // A 24-bit TrueColor visual (an X Visual*) with its id; null when the
    // screen has none.
    void* visual = nullptr;
    unsigned long visualId = 0;
    bool sharedMemory = false;
    // Opened by the first InputContextFor.
    bool inputMethodOpened = false;
    XIM inputMethod = nullptr;
    XIC inputContext = nullptr;
    unsigned long inputContextWindow = 0;
    bool detectableRepeat = false;
    int randrEventBase = -1;
    UINT systemDpi = 96;

    std::map<std::uint64_t, std::unique_ptr<X11Window>> windows;
    // Foreign windows whose structure changes we follow, with their
    // top-level clients (whose moves move them on the screen).
    std::map<std::uint64_t, std::uint64_t> foreign;
    std::vector<InputEvent> inputEvents;
    std::vector<ForeignEvent> foreignEvents;
    // Key codes held down, for detectable auto-repeat.
    std::bitset<256> keysDown;
    std::map<std::uint64_t, unsigned long> cursors;

    X11Window* Find(std::uint64_t nativeId);
    X11Window* FindByHandle(HWND hwnd);
    // The input context for a key event on the window, made on first use.
    XIC InputContextFor(unsigned long window);
};
} // namespace wl::x11
