/*
 * Hands the flags stored at that moment to CreateGenericWindow.
 */
#include "gui/CGenericWindow.h"

#include "gui/WindowCreation.h"

namespace Orvik::GUI
{
bool CGenericWindow::CreateNativeWindow(wl::HWND parent)
{
    return CreateGenericWindow(*this, parent, m_flags);
}
} // namespace Orvik::GUI
