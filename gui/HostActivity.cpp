/*
 * Tests whether the thread's active window is the widget's top-level ancestor; without a native
 * window the answer is false.
 */
#include "gui/HostActivity.h"

#include "gui/IWidget.h"
#include "gui/WindowFamily.h"
#include "windowing/core/Activation.h"

namespace Orvik::GUI
{
bool IsInActiveWindow(IWidget& widget)
{
    const wl::HWND window = widget.GetNativeHandle();
    return window != nullptr && wl::GetActiveWindow() == GetTopLevelAncestor(window);
}
} // namespace Orvik::GUI
