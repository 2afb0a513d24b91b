#pragma once

namespace Orvik::GUI
{
class IWidget;

// The top-level window of the widget's window (found through the parents of
// every WS_CHILD window) is the active window.
bool IsInActiveWindow(IWidget& widget);
} // namespace Orvik::GUI
