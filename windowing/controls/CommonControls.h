#pragma once

#include "windowing/core/Types.h"

namespace wl
{
constexpr DWORD ICC_WIN95_CLASSES = 0xFF;

struct INITCOMMONCONTROLSEX
{
    DWORD dwSize = sizeof(INITCOMMONCONTROLSEX);
    DWORD dwICC = 0;
};

// Registers the system classes of the controls ("Edit", "Button",
// "ComboBox", "tooltips_class32", "SysTabControl32") and of the menu popups;
// again after the layer was released. Any number of calls.
void InitCommonControls();
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);
} // namespace wl
