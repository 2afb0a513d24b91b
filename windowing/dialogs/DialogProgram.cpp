/*
 * Makes one run of the dialog program modal to its owner, then reports a program that could not be
 * started.
 */
#include "windowing/dialogs/DialogProgram.h"

#include "windowing/core/Window.h"
#include "windowing/core/WindowTree.h"
#include "windowing/dialogs/DialogRunner.h"
#include "windowing/dialogs/MessageBox.h"

namespace wl::detail
{
DialogRunResult RunDialogProgram(HWND owner, const std::vector<std::string>& arguments)
{
    // An owner that was already disabled, say by an outer modal dialog, must stay so afterwards.
    const bool disable = owner != nullptr && IsWindowEnabled(owner) != 0;
    if (disable)
    {
        EnableWindow(owner, 0);
    }
    const DialogRunResult result = CurrentDialogRunner()->Run(arguments);
    // The runner pumps messages while it waits, so the owner may be gone by now.
    if (disable && IsWindow(owner) != 0)
    {
        EnableWindow(owner, 1);
    }
    if (result.outcome == DialogRunResult::Outcome::Missing)
    {
        MessageBox(owner,
                   "File and folder dialogs need the program \"zenity\", which could not be started.\n"
                   "Install zenity and try again.",
                   "File Dialog Unavailable", MB_ICONERROR);
    }
    return result;
}
} // namespace wl::detail
