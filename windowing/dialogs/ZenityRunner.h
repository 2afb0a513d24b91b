#pragma once

#include "windowing/dialogs/IDialogRunner.h"

namespace wl
{
// Starts the program by its argument vector (looked up on PATH, never
// through a shell) and runs a modal loop until it ends, reading its standard
// output. Exit 0 is a choice (the first line of the output), 1 a cancel;
// a program that cannot be started is Missing. A WM_QUIT during the wait
// ends the program and counts as a cancel (the quit stays posted).
class ZenityRunner : public IDialogRunner
{
public:
    DialogRunResult Run(const std::vector<std::string>& arguments) override;
};
} // namespace wl
