/*
 * Each command leaves the list before it runs, and a CRunning record on RunAll's stack stands in
 * for it meanwhile. Remove marks matching records as well as erasing entries, and RunAll deletes a
 * command only if its record is unmarked.
 */
#include "system/CLockedCommandList.h"

#include "foundation/core/CScopedLock.h"

namespace Orvik::System
{
namespace
{
// Constructed at load, destroyed (running what is left) at unload.
CLockedCommandList g_instance;
} // namespace

CLockedCommandList::~CLockedCommandList()
{
    RunAll();
}

CLockedCommandList& CLockedCommandList::GetInstance()
{
    return g_instance;
}

void CLockedCommandList::Add(Core::ICommand* command)
{
    Core::CScopedLock lock(*this);
    m_commands.push_back(command);
}

void CLockedCommandList::Remove(Core::ICommand* command)
{
    Core::CScopedLock lock(*this);
    m_commands.remove(command);
    for (CRunning* running = m_running; running != nullptr; running = running->outer)
    {
        if (running->command == command)
        {
            running->removed = true;
        }
    }
}

void CLockedCommandList::RunAll()
{
    Core::CScopedLock lock(*this);
    // The front is looked up anew each time, because a command may add or remove others or run the
    // list itself.
    while (!m_commands.empty())
    {
        CRunning running{m_commands.front(), false, m_running};
        m_commands.pop_front();
        m_running = &running;
        running.command->Execute();
        m_running = running.outer;
        if (!running.removed)
        {
            delete running.command;
        }
    }
}
} // namespace Orvik::System
