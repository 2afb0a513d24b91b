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
}

void CLockedCommandList::RunAll()
{
    Core::CScopedLock lock(*this);
    for (Core::ICommand* command : m_commands)
    {
        command->Execute();
        delete command;
    }
    m_commands.clear();
}
} // namespace Orvik::System
