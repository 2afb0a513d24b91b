#pragma once

#include "windowing/core/Types.h"

namespace wl
{
constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;

struct ACCEL
{
    BYTE fVirt = 0;
    WORD key = 0;
    WORD cmd = 0;
};

// A copy of the entries; NULL for none.
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
BOOL DestroyAcceleratorTable(HACCEL table);
// For a key-down (or system key-down) that matches an entry, with exactly
// its Shift, Ctrl and Alt held, sends WM_COMMAND(MAKEWPARAM(cmd, 1), 0) to the
// window and answers 1; else 0. A virtual-key entry matches the key, any
// other the character's upper-case virtual key.
int TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* message);
// The table the calling thread's pumps offer each message to, translating for
// the window; NULL table (the default) for none. Destroying the table
// uninstalls it.
void SetPumpAcceleratorTable(HWND hwnd, HACCEL table);
} // namespace wl
