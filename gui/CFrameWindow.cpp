/*
 * Leaves creation to CreateFrameWindow, with 0 for both extra arguments.
 */
#include "gui/CFrameWindow.h"

#include "gui/WindowCreation.h"

namespace Orvik::GUI
{
bool CFrameWindow::CreateNativeWindow(wl::HWND parent)
{
    return CreateFrameWindow(*this, parent, 0, 0);
}
} // namespace Orvik::GUI
