#pragma once

#include "windowing/core/Types.h"
#include "windowing/dialogs/IDialogRunner.h"

#include <string>
#include <vector>

namespace wl::detail
{
// Runs the dialog program through the installed runner with the owner
// disabled meanwhile (re-enabled afterwards when it was enabled). When the
// program is missing, one message box owned by the owner says so.
DialogRunResult RunDialogProgram(HWND owner, const std::vector<std::string>& arguments);
} // namespace wl::detail
