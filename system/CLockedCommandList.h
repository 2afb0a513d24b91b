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
// another thread that adds to or removes from the same list.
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
    // Executes and deletes each command in order, then empties the list.
    void RunAll();

private:
    std::list<Core::ICommand*> m_commands;
};
} // namespace Orvik::System
