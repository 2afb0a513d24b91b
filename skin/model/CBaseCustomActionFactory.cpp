/*
 * Swaps the factory's log pointer and hands back the previous one, null at first.
 */
#include "skin/model/CBaseCustomActionFactory.h"

namespace Orvik::AppEngine
{
Core::IMessageLog* CBaseCustomActionFactory::SetMessageLog(Core::IMessageLog* log)
{
    Core::IMessageLog* previous = m_log;
    m_log = log;
    return previous;
}
} // namespace Orvik::AppEngine
