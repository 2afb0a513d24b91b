/*
 * Fills the back-end's record of X atoms from a table that pairs each member with its protocol
 * name. The constructor hands the table to InternInto, which collects the names, calls InternAtoms
 * once for the whole batch, and stores the answers through the member pointers. A new atom needs a
 * member in the record and a row here.
 */
#include "windowing/x11/X11Atoms.h"

#include <X11/Xlib.h>

#include <vector>

namespace wl::x11
{
namespace
{
// The array size has to grow with the rows. A size larger than their number would leave entries
// with a null member pointer and a null name.
constexpr std::array<std::pair<unsigned long X11Atoms::*, const char*>, 21> kBackEndAtoms{{
    {&X11Atoms::utf8String, "UTF8_STRING"},
    {&X11Atoms::wmProtocols, "WM_PROTOCOLS"},
    {&X11Atoms::wmDeleteWindow, "WM_DELETE_WINDOW"},
    {&X11Atoms::wmState, "WM_STATE"},
    {&X11Atoms::netWmPing, "_NET_WM_PING"},
    {&X11Atoms::netWmPid, "_NET_WM_PID"},
    {&X11Atoms::netWmName, "_NET_WM_NAME"},
    {&X11Atoms::netWmWindowType, "_NET_WM_WINDOW_TYPE"},
    {&X11Atoms::typeNormal, "_NET_WM_WINDOW_TYPE_NORMAL"},
    {&X11Atoms::typeDialog, "_NET_WM_WINDOW_TYPE_DIALOG"},
    {&X11Atoms::typeUtility, "_NET_WM_WINDOW_TYPE_UTILITY"},
    {&X11Atoms::typePopupMenu, "_NET_WM_WINDOW_TYPE_POPUP_MENU"},
    {&X11Atoms::typeCombo, "_NET_WM_WINDOW_TYPE_COMBO"},
    {&X11Atoms::typeTooltip, "_NET_WM_WINDOW_TYPE_TOOLTIP"},
    {&X11Atoms::netWmState, "_NET_WM_STATE"},
    {&X11Atoms::stateModal, "_NET_WM_STATE_MODAL"},
    {&X11Atoms::stateAbove, "_NET_WM_STATE_ABOVE"},
    {&X11Atoms::netWmWindowOpacity, "_NET_WM_WINDOW_OPACITY"},
    {&X11Atoms::netActiveWindow, "_NET_ACTIVE_WINDOW"},
    {&X11Atoms::motifWmHints, "_MOTIF_WM_HINTS"},
    {&X11Atoms::resourceManager, "RESOURCE_MANAGER"},
}};
} // namespace

void InternAtoms(Display* display, const char* const* names, unsigned long* atoms, std::size_t count)
{
    // Xlib takes the names as mutable strings but only reads them.
    std::vector<char*> mutableNames(count);
    for (std::size_t i = 0; i < count; ++i)
    {
        mutableNames[i] = const_cast<char*>(names[i]);
        // None is 0, so an atom the server does not supply reads as 0.
        atoms[i] = None;
    }
    // False asks the server to create names it does not know yet.
    XInternAtoms(display, mutableNames.data(), static_cast<int>(count), False, atoms);
}

X11Atoms::X11Atoms(Display* display)
{
    InternInto(display, *this, kBackEndAtoms);
}
} // namespace wl::x11
