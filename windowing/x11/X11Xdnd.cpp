/*
 * Fills the atom record from a table that pairs each member with its protocol name, and translates
 * between drop-effect bits and action atoms in both directions.
 */
#include "windowing/x11/X11Xdnd.h"

#include "windowing/x11/X11Atoms.h"

#include <X11/Xlib.h>

namespace wl::x11
{
namespace
{
constexpr DWORD kCopy = 1;
constexpr DWORD kMove = 2;
constexpr DWORD kLink = 4;

// A new member of XdndAtoms needs a row here and a larger array size, or it stays without an atom.
constexpr std::array<std::pair<unsigned long XdndAtoms::*, const char*>, 12> kXdndAtoms{{
    {&XdndAtoms::aware, "XdndAware"},
    {&XdndAtoms::enter, "XdndEnter"},
    {&XdndAtoms::position, "XdndPosition"},
    {&XdndAtoms::status, "XdndStatus"},
    {&XdndAtoms::leave, "XdndLeave"},
    {&XdndAtoms::drop, "XdndDrop"},
    {&XdndAtoms::finished, "XdndFinished"},
    {&XdndAtoms::typeList, "XdndTypeList"},
    {&XdndAtoms::selection, "XdndSelection"},
    {&XdndAtoms::actionCopy, "XdndActionCopy"},
    {&XdndAtoms::actionMove, "XdndActionMove"},
    {&XdndAtoms::actionLink, "XdndActionLink"},
}};
} // namespace

XdndAtoms::XdndAtoms(Display* display)
{
    InternInto(display, *this, kXdndAtoms);
}

DWORD EffectOfAction(const XdndAtoms& atoms, unsigned long action)
{
    if (action == atoms.actionMove)
    {
        return kMove;
    }
    if (action == atoms.actionLink)
    {
        return kLink;
    }
    return kCopy;
}

unsigned long ActionOfEffect(const XdndAtoms& atoms, DWORD effect)
{
    // Several bits still give one action, tested in the order copy, move, link: 3 gives
    // actionCopy, 6 gives actionMove and 0 gives None.
    if ((effect & kCopy) != 0)
    {
        return atoms.actionCopy;
    }
    if ((effect & kMove) != 0)
    {
        return atoms.actionMove;
    }
    return (effect & kLink) != 0 ? atoms.actionLink : None;
}
} // namespace wl::x11
