/*
 * Answers dialog requests from a queue of prepared entries: Script appends them, and Run records
 * its arguments and takes one entry from the front. One mutex guards both the queue and the
 * record.
 */
#include "windowing/headless/ScriptedDialogRunner.h"

#include <utility>

namespace wl::headless
{
void ScriptedDialogRunner::Script(std::vector<ScriptedDialog> dialogs)
{
    std::lock_guard lock(m_mutex);
    for (ScriptedDialog& dialog : dialogs)
    {
        m_script.push_back(std::move(dialog));
    }
}

std::vector<std::vector<std::string>> ScriptedDialogRunner::Recorded()
{
    std::lock_guard lock(m_mutex);
    return m_recorded;
}

DialogRunResult ScriptedDialogRunner::Run(const std::vector<std::string>& arguments)
{
    ScriptedDialog dialog;
    {
        std::lock_guard lock(m_mutex);
        // Recorded before the script is checked, so a call that finds no answer still shows up in
        // Recorded.
        m_recorded.push_back(arguments);
        if (m_script.empty())
        {
            return Failed();
        }
        dialog = std::move(m_script.front());
        m_script.pop_front();
    }
    // The lock is released by now, so the callback may call Script, Recorded or even Run again
    // without blocking on the mutex.
    if (dialog.during)
    {
        dialog.during();
    }
    // The entry is already used up here, so after a mismatch the next call goes on with the next
    // entry.
    if (dialog.expectArgs && !dialog.expectArgs(arguments))
    {
        return Failed();
    }
    return dialog.answer;
}

DialogRunResult ScriptedDialogRunner::Chosen(std::string path)
{
    return DialogRunResult{DialogRunResult::Outcome::Chosen, std::move(path)};
}

DialogRunResult ScriptedDialogRunner::Cancelled()
{
    return DialogRunResult{DialogRunResult::Outcome::Cancelled, {}};
}

DialogRunResult ScriptedDialogRunner::Failed()
{
    return DialogRunResult{DialogRunResult::Outcome::Failed, {}};
}

DialogRunResult ScriptedDialogRunner::Missing()
{
    return DialogRunResult{DialogRunResult::Outcome::Missing, {}};
}
} // namespace wl::headless
