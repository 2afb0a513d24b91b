#pragma once

namespace wl::x11
{
class X11Connection;

// Reads every event the connection has and turns it into the layer's: input
// events (pointer in root coordinates, whole wheel notches from buttons 4
// and 5, keys with their virtual key, scan code, text and auto-repeat),
// foreign-window changes, DPI changes; answers pings, asks roots to close on
// WM_DELETE_WINDOW, presents exposed areas again and follows keyboard
// mapping and screen changes.
void DrainEvents(X11Connection& connection);
} // namespace wl::x11
