#pragma once

namespace wl::x11
{
class X11Connection;

// Our composition roots as XDND (version 5) targets of other programs'
// drags, on the GUI thread that owns them: the offer goes to the installed
// external drag sink, its data is fetched from XdndSelection through the
// selection servant.
class X11DragTarget
{
public:
    // Marks the native window as accepting drags.
    static void Advertise(X11Connection& connection, unsigned long window);
    // Handles an XDND client message (XEvent); false for any other message.
    static bool Handle(X11Connection& connection, const void* clientMessage);
};
} // namespace wl::x11
