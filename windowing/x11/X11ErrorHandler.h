#pragma once

typedef struct _XDisplay Display;

namespace wl::x11
{
// The process-wide X error handler of the layer. Errors on the layer's own
// connections are recorded (a BadWindow after a host destroyed its window
// is expected), never fatal; errors on other connections go to the handler
// that was installed before. Installed with the first connection, removed
// by Uninstall when it is still the installed one.
class X11ErrorHandler
{
public:
    static void Register(Display* display);
    static void Unregister(Display* display);
    // The errors recorded on the connection so far.
    static unsigned long ErrorCount(Display* display);
    // The errors with the code recorded on any connection since the last
    // Uninstall.
    static unsigned long RecordedErrors(int errorCode);
    static void Uninstall();
};
} // namespace wl::x11
