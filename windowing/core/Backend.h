#pragma once

#include "windowing/core/Types.h"

#include <cstdint>
#include <string>
#include <vector>

// The cairo surface type, without cairo's header.
typedef struct _cairo_surface cairo_surface_t;

namespace wl
{
// A change from outside (a foreign window, the system DPI, the focus of
// the window system) that the layer applies at the next pump.
struct ForeignEvent
{
    enum class Type
    {
        Moved,
        Destroyed,
        // The system DPI went from oldDpi to newDpi: every root of the
        // thread runs the DPI-change flow.
        SystemDpiChanged,
        // The native window of one of our top-level roots got or lost the
        // keyboard focus of the window system: it becomes or stops being
        // the active window.
        RootFocused,
        RootUnfocused,
        // The window manager moved or sized the native window of one of our
        // top-level roots: its client area is at rect on the screen now.
        RootMoved
    };
    Type type = Type::Moved;
    std::uint64_t nativeId = 0;
    // Moved, RootMoved: the new rectangle in screen coordinates.
    RECT rect;
    UINT oldDpi = 0;
    UINT newDpi = 0;
};

struct MonitorInfo
{
    RECT rect;
    RECT work;
    UINT dpi = 96;
    bool primary = false;
};

// What the back-end knows of another program's native window.
struct ForeignInfo
{
    // Screen coordinates.
    RECT rect;
    // The top-level window of that program that holds it (itself when it is
    // one).
    std::uint64_t topLevel = 0;
    // Whether that top-level window has the keyboard focus.
    bool active = false;
};

// Modifier keys held, as the back-end reports them.
constexpr UINT kModifierShift = 1;
constexpr UINT kModifierControl = 2;
constexpr UINT kModifierAlt = 4;
constexpr UINT kModifierSuper = 8;

// The pointer in screen coordinates with the buttons (MK_LBUTTON style flags)
// and the modifiers (kModifier*) held.
struct PointerState
{
    POINT position;
    UINT buttons = 0;
    UINT modifiers = 0;
};

// What a composition root is to the window manager.
enum class RootKind
{
    Normal,
    Dialog,
    Utility,
    PopupMenu,
    PopupCombo,
    Tooltip
};

// The window-manager functions of a root: its frame, title bar buttons and
// whether the user may resize it.
struct RootDecorations
{
    bool frame = true;
    bool close = true;
    bool minimise = false;
    bool maximise = false;
    bool resize = false;
};

// How a composition root is presented to the window manager.
struct RootProperties
{
    RootKind kind = RootKind::Normal;
    std::string title;
    RootDecorations decorations;
    // Native id of the owner's top-level window, 0 for none.
    std::uint64_t transientFor = 0;
    bool modal = false;
    // In the band above all other windows (HWND_TOPMOST).
    bool above = false;
    BYTE opacity = 255;
    // 0 for no limit.
    SIZE minSize;
    SIZE maxSize;
};

// A native window for a composition root: its screen rectangle, the native
// parent (a foreign window when embedded; 0 for the screen) and the visual
// (0 for the default one).
struct RootSpec
{
    RECT rect;
    std::uint64_t parent = 0;
    RootProperties properties;
    std::uint64_t visual = 0;
};

// A key the layer did not handle, as the back-end received it.
struct KeyEvent
{
    UINT virtualKey = 0;
    // The native key code less 8.
    UINT scanCode = 0;
    bool down = true;
    bool repeat = false;
    // kModifier* flags.
    UINT modifiers = 0;
    // The text the key gives, UTF-8.
    std::string text;
};

// A native input event, in the order the user made them. Positions are in
// screen coordinates.
struct InputEvent
{
    enum class Type
    {
        Motion,
        Button,
        Wheel,
        Key
    };
    Type type = Type::Motion;
    POINT position;
    // Button: 0 left, 1 right, 2 middle, 3 and 4 the extra buttons.
    int button = 0;
    bool down = false;
    // Wheel: the raw delta, 120 a notch (positive away from the user).
    int wheelDelta = 0;
    // Key: the key with its text; modifiers apply to every type.
    KeyEvent key;
    UINT modifiers = 0;
    // The window of ours the system delivered the event to (the pointer's,
    // or a key's), null when unknown.
    HWND window = nullptr;
};

// One frame of a cursor image: premultiplied ARGB pixels, top-down rows.
struct CursorFrame
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    DWORD delayMs = 0;
};

// A system cursor (an IDC_* id) or an image with its hotspot.
struct CursorImage
{
    int systemId = 0;
    std::vector<CursorFrame> frames;
    POINT hotspot;
};

// What the layer needs from the display system: the clock its due times and
// time-outs are measured on, the screen, the pointer, native windows for
// composition roots and native-backed children, their pixels, cursors and
// grabs, and the foreign windows of other programs. Native ids are 0 for
// none. Window calls come from the GUI thread that owns the window.
class Backend
{
public:
    virtual ~Backend() = default;

    // Milliseconds on the layer clock.
    virtual std::uint64_t Now() = 0;
    // Whether waits may sleep until a deadline on the clock. A virtual clock
    // only moves when told to, so a wait never sleeps towards a deadline.
    virtual bool CanSleepUntil() = 0;
    virtual std::vector<MonitorInfo> GetMonitors() = 0;
    virtual UINT GetSystemDpi() = 0;
    virtual PointerState QueryPointer() = 0;
    // Whether the key (a virtual key) is physically down now.
    virtual bool QueryKey(UINT virtualKey) = 0;
    // Takes the calling thread's input events that arrived since the last
    // call, oldest first.
    virtual void PollInputEvents(std::vector<InputEvent>& events) = 0;
    // The calling thread's wait: returns when one of the fds (the thread's
    // wake eventfd, watched fds) is readable, when events of the thread's
    // own connection arrived or when the time-out (milliseconds, -1 for
    // none) passed.
    virtual void PollEvents(int timeoutMs, const std::vector<int>& fds) = 0;

    // The calling thread's connection, opened before its first native
    // window and closed when it has none left.
    virtual void OpenThreadConnection() = 0;
    virtual void CloseThreadConnection() = 0;
    // The native window of a composition root, unmapped; 0 on failure.
    virtual std::uint64_t RealizeRoot(HWND hwnd, const RootSpec& spec) = 0;
    // A native child window (an OpenGL view, a host of another program's
    // editor) in the parent's native window; the rectangle is relative to it.
    virtual std::uint64_t RealizeNativeChild(HWND hwnd, std::uint64_t parent, RECT rect,
                                             std::uint64_t visual) = 0;
    // Moves, sizes, maps or unmaps a native window; raise puts it above its
    // siblings.
    virtual void Configure(std::uint64_t nativeId, RECT rect, bool visible, bool raise) = 0;
    virtual void SetRootProperties(std::uint64_t nativeId, const RootProperties& properties) = 0;
    virtual void Destroy(std::uint64_t nativeId) = 0;
    // Copies the dirty rectangles (device pixels of the root) of the root's
    // backing store to the screen.
    virtual void Present(std::uint64_t nativeId, cairo_surface_t* backingStore,
                         const std::vector<RECT>& dirty) = 0;

    // 0 on failure.
    virtual std::uint64_t CreateCursor(const CursorImage& image) = 0;
    virtual void SetCursor(std::uint64_t nativeId, std::uint64_t cursor) = 0;
    // Pointer and keyboard go to the native window until Ungrab (menus,
    // combo lists, drags); false when another program holds a grab.
    virtual bool Grab(std::uint64_t nativeId) = 0;
    virtual void Ungrab() = 0;
    virtual void SetInputFocus(std::uint64_t nativeId) = 0;

    // The geometry and activation of another program's window; false when
    // there is no such window.
    virtual bool WrapForeign(std::uint64_t nativeId, ForeignInfo& info) = 0;
    // Takes the foreign-window changes that happened since the last call.
    virtual void PollForeignEvents(std::vector<ForeignEvent>& events) = 0;
    // Hands a key the layer did not handle to the foreign window (the host's
    // shortcuts keep working while our editor has the focus).
    virtual void ForwardKey(std::uint64_t nativeId, const KeyEvent& key) = 0;

    // Called by the last ReleaseLayer on the releasing thread: closes
    // connections and returns the back-end to its first state.
    virtual void Shutdown() = 0;
};

// Back-ends call this when their clock jumps, so that every waiting thread
// checks its deadlines again.
void NotifyClockChanged();
} // namespace wl
