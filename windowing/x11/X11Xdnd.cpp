#include "windowing/x11/X11Xdnd.h"

#include <X11/Xlib.h>

namespace wl::x11
{
namespace
{
constexpr DWORD kCopy = 1;
constexpr DWORD kMove = 2;
constexpr DWORD kLink = 4;

Atom Intern(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}
} // namespace

XdndAtoms::XdndAtoms(Display* display)
    : aware(Intern(display, "XdndAware")), enter(Intern(display, "XdndEnter")),
      position(Intern(display, "XdndPosition")), status(Intern(display, "XdndStatus")),
      leave(Intern(display, "XdndLeave")), drop(Intern(display, "XdndDrop")),
      finished(Intern(display, "XdndFinished")), typeList(Intern(display, "XdndTypeList")),
      selection(Intern(display, "XdndSelection")), actionCopy(Intern(display, "XdndActionCopy")),
      actionMove(Intern(display, "XdndActionMove")), actionLink(Intern(display, "XdndActionLink"))
{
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
