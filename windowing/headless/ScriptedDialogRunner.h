#pragma once

#include "windowing/dialogs/IDialogRunner.h"

#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace wl::headless
{
// One scripted answer of the dialog program.
struct ScriptedDialog
{
    // Checked against the argument vector; a mismatch answers Failed.
    std::function<bool(const std::vector<std::string>&)> expectArgs;
    DialogRunResult answer;
    // Runs inside the dialog, with the owner disabled, before it answers.
    std::function<void()> during;
};

// The dialog runner of tests: answers from a script, in order, and records
// every argument vector. Without a scripted answer left it answers Failed.
class ScriptedDialogRunner : public IDialogRunner
{
public:
    void Script(std::vector<ScriptedDialog> dialogs);
    std::vector<std::vector<std::string>> Recorded();

    DialogRunResult Run(const std::vector<std::string>& arguments) override;

    static DialogRunResult Chosen(std::string path);
    static DialogRunResult Cancelled();
    static DialogRunResult Failed();
    static DialogRunResult Missing();

private:
    std::mutex m_mutex;
    std::deque<ScriptedDialog> m_script;
    std::vector<std::vector<std::string>> m_recorded;
};
} // namespace wl::headless
