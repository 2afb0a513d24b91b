#pragma once

#include "foundation/core/ICommand.h"
#include "system/CCriticalSection.h"

#include <list>

namespace Orvik::System
{
// A locked list of clean-up commands. One process-wide instance exists: its
// users add a command when they are built and remove it when they go; whatever
// is still registered at unload is executed and deleted then. Commands run
// while the list's lock is held, so a command run here must not wait for
// another thread that adds to or removes from the same list. A command run
// here may add or remove commands, itself included, on its own thread: a
// removed command is not run (or, when running, not deleted afterwards); it
// is the remover's again.
class CLockedCommandList : public CCriticalSection
{
public:
    CLockedCommandList() = default;
    ~CLockedCommandList() override;

    // The process-wide instance.
    static CLockedCommandList& GetInstance();

    void Add(Core::ICommand* command);
    // Removes every entry of the command; the command is not deleted.
    void Remove(Core::ICommand* command);
    // Takes each command off the list in order, executes it and deletes it,
    // until the list is empty.
    void RunAll();

private:
    // A command that RunAll is executing; runs nest when a command runs the
    // list again.
    struct CRunning
    {
        Core::ICommand* command;
        bool removed;
        CRunning* outer;
    };

    std::list<Core::ICommand*> m_commands;
    CRunning* m_running = nullptr;
};
} // namespace Orvik::System
