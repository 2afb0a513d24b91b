#pragma once

#include "windowing/core/Types.h"

typedef struct _XDisplay Display;

namespace wl::x11
{
// The XDND protocol version we speak, as source and as target.
constexpr long kXdndVersion = 5;

// The atoms of XDND, interned on one connection.
struct XdndAtoms
{
    explicit XdndAtoms(Display* display);

    unsigned long aware, enter, position, status, leave, drop, finished, typeList, selection, actionCopy,
        actionMove, actionLink;
};

// DROPEFFECT flags ↔ XDND actions: copy (also ask and private actions),
// move, link; an effect of none is no action.
DWORD EffectOfAction(const XdndAtoms& atoms, unsigned long action);
unsigned long ActionOfEffect(const XdndAtoms& atoms, DWORD effect);
} // namespace wl::x11
