#include "windowing/x11/X11Xdnd.h"

#include <X11/Xlib.h>

namespace wl::x11
{
namespace
{
constexpr DWORD kCopy = 1;
constexpr DWORD kMove = 2;
constexpr DWORD kLink = 4;

Atom InternXdnd(Display* display, const char* name)
{
    return XInternAtom(display, name, False);
}
} // namespace

XdndAtoms::XdndAtoms(Display* display)
    : aware(InternXdnd(display, "XdndAware")), enter(InternXdnd(display, "XdndEnter")),
      position(InternXdnd(display, "XdndPosition")), status(InternXdnd(display, "XdndStatus")),
      leave(InternXdnd(display, "XdndLeave")), drop(InternXdnd(display, "XdndDrop")),
      finished(InternXdnd(display, "XdndFinished")), typeList(InternXdnd(display, "XdndTypeList")),
      selection(InternXdnd(display, "XdndSelection")), actionCopy(InternXdnd(display, "XdndActionCopy")),
      actionMove(InternXdnd(display, "XdndActionMove")), actionLink(InternXdnd(display, "XdndActionLink"))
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
