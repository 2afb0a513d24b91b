#pragma once

typedef struct _XDisplay Display;

namespace wl::x11
{
// The atoms the back-end uses, interned once per connection.
struct X11Atoms
{
    explicit X11Atoms(Display* display);

    unsigned long utf8String;
    unsigned long wmProtocols;
    unsigned long wmDeleteWindow;
    unsigned long wmState;
    unsigned long netWmPing;
    unsigned long netWmPid;
    unsigned long netWmName;
    unsigned long netWmWindowType;
    unsigned long typeNormal;
    unsigned long typeDialog;
    unsigned long typeUtility;
    unsigned long typePopupMenu;
    unsigned long typeCombo;
    unsigned long typeTooltip;
    unsigned long netWmState;
    unsigned long stateModal;
    unsigned long stateAbove;
    unsigned long netWmWindowOpacity;
    unsigned long netActiveWindow;
    unsigned long motifWmHints;
    unsigned long resourceManager;
};
} // namespace wl::x11
