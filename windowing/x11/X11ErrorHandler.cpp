/*
 * Counts X errors on registered displays, per display and per error code, and passes errors on
 * other displays to the handler found at installation. The callback and the static methods share
 * one process-wide state under a mutex, which is released before another handler is called. A
 * display must be registered before its errors are counted instead of passed on.
 */
#include "windowing/x11/X11ErrorHandler.h"

#include <X11/Xlib.h>

#include <map>
#include <mutex>

namespace wl::x11
{
namespace
{
using Handler = int (*)(Display*, XErrorEvent*);

struct ErrorState
{
    std::mutex mutex;
    // Being in this map is what makes a display ours; the value counts its errors.
    std::map<Display*, unsigned long> displays;
    std::map<int, unsigned long> byCode;
    Handler previous = nullptr;
    bool installed = false;
};

ErrorState& State()
{
    // Never deleted, so an error reported during process exit still finds a live mutex.
    static ErrorState* const state = new ErrorState;
    return *state;
}

int OnError(Display* display, XErrorEvent* event)
{
    ErrorState& state = State();
    Handler previous = nullptr;
    {
        std::lock_guard lock(state.mutex);
        const auto found = state.displays.find(display);
        if (found != state.displays.end())
        {
            ++found->second;
            ++state.byCode[event->error_code];
            return 0;
        }
        // Copied out so that the call below runs without the lock; a handler that called back into
        // this class would otherwise deadlock.
        previous = state.previous;
    }
    return previous != nullptr ? previous(display, event) : 0;
}
} // namespace

void X11ErrorHandler::Register(Display* display)
{
    ErrorState& state = State();
    bool install = false;
    {
        std::lock_guard lock(state.mutex);
        // Registering a display again restarts its count at 0.
        state.displays[display] = 0;
        // Decided under the lock, so that of several threads only one installs; a second
        // installation would make OnError its own previous handler.
        install = !state.installed;
        state.installed = true;
    }
    if (install)
    {
        const Handler previous = XSetErrorHandler(&OnError);
        std::lock_guard lock(state.mutex);
        state.previous = previous;
    }
}

void X11ErrorHandler::Unregister(Display* display)
{
    ErrorState& state = State();
    std::lock_guard lock(state.mutex);
    state.displays.erase(display);
}

unsigned long X11ErrorHandler::ErrorCount(Display* display)
{
    ErrorState& state = State();
    std::lock_guard lock(state.mutex);
    const auto found = state.displays.find(display);
    return found != state.displays.end() ? found->second : 0;
}

unsigned long X11ErrorHandler::RecordedErrors(int errorCode)
{
    ErrorState& state = State();
    std::lock_guard lock(state.mutex);
    const auto found = state.byCode.find(errorCode);
    return found != state.byCode.end() ? found->second : 0;
}

void X11ErrorHandler::Uninstall()
{
    ErrorState& state = State();
    Handler previous = nullptr;
    {
        std::lock_guard lock(state.mutex);
        if (!state.installed)
        {
            return;
        }
        previous = state.previous;
        state.installed = false;
        state.previous = nullptr;
        state.byCode.clear();
    }
    // Xlib shows the current handler only by replacing it, so the old one goes in first and the
    // result is checked afterwards.
    const Handler current = XSetErrorHandler(previous);
    if (current != &OnError)
    {
        // Somebody installed a handler after ours: theirs stays, and ours,
        // which they may chain to, keeps passing errors on.
        XSetErrorHandler(current);
        std::lock_guard lock(state.mutex);
        state.previous = previous;
    }
}
} // namespace wl::x11
