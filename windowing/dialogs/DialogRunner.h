#pragma once

#include "windowing/dialogs/IDialogRunner.h"

#include <memory>

namespace wl
{
// Installs the runner of the file and folder dialogs for the process; null
// restores the one that starts zenity.
void SetDialogRunner(std::shared_ptr<IDialogRunner> runner);
// The installed runner.
std::shared_ptr<IDialogRunner> CurrentDialogRunner();
} // namespace wl
