#include "windowing/x11/X11Atoms.h"

#include <X11/Xlib.h>

namespace wl::x11
{
namespace
{
Atom Intern(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}
} // namespace

X11Atoms::X11Atoms(Display* display)
    : utf8String(Intern(display, "UTF8_STRING")), wmProtocols(Intern(display, "WM_PROTOCOLS")),
      wmDeleteWindow(Intern(display, "WM_DELETE_WINDOW")), wmState(Intern(display, "WM_STATE")),
      netWmPing(Intern(display, "_NET_WM_PING")), netWmPid(Intern(display, "_NET_WM_PID")),
      netWmName(Intern(display, "_NET_WM_NAME")), netWmWindowType(Intern(display, "_NET_WM_WINDOW_TYPE")),
      typeNormal(Intern(display, "_NET_WM_WINDOW_TYPE_NORMAL")),
      typeDialog(Intern(display, "_NET_WM_WINDOW_TYPE_DIALOG")),
      typeUtility(Intern(display, "_NET_WM_WINDOW_TYPE_UTILITY")),
      typePopupMenu(Intern(display, "_NET_WM_WINDOW_TYPE_POPUP_MENU")),
      typeCombo(Intern(display, "_NET_WM_WINDOW_TYPE_COMBO")),
      typeTooltip(Intern(display, "_NET_WM_WINDOW_TYPE_TOOLTIP")),
      netWmState(Intern(display, "_NET_WM_STATE")), stateModal(Intern(display, "_NET_WM_STATE_MODAL")),
      stateAbove(Intern(display, "_NET_WM_STATE_ABOVE")),
      netWmWindowOpacity(Intern(display, "_NET_WM_WINDOW_OPACITY")),
      netActiveWindow(Intern(display, "_NET_ACTIVE_WINDOW")),
      motifWmHints(Intern(display, "_MOTIF_WM_HINTS")), resourceManager(Intern(display, "RESOURCE_MANAGER"))
{
}
} // namespace wl::x11
