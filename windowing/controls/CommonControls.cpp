/*
 * Registers the window classes of the controls and the menu popups in one call, then installs the
 * frame controls.
 */
#include "windowing/controls/CommonControls.h"

#include "windowing/controls/ControlClasses.h"

namespace wl
{
void InitCommonControls()
{
    // A class registered before fails quietly and stays.
    detail::RegisterButtonClass();
    detail::RegisterEditClass();
    detail::RegisterComboBoxClass();
    detail::RegisterTabClass();
    detail::RegisterTooltipClass();
    detail::RegisterMenuPopupClass();
    detail::InstallFrameControls();
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init)
{
    // Neither dwSize nor dwICC is read: any non-null request registers all the classes.
    if (init == nullptr)
    {
        return 0;
    }
    InitCommonControls();
    return 1;
}
} // namespace wl
