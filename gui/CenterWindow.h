#pragma once

namespace Orvik::GUI
{
class IWindow;

// Centres the window over its owner, kept inside the work area of the
// owner's monitor, or on the screen without one, kept inside the virtual
// screen. When the move changes the window's size (a
// monitor of another DPI), it is centred once more with the new size.
void CenterWindow(IWindow& window);
void CenterWindowOnce(IWindow& window);
} // namespace Orvik::GUI
