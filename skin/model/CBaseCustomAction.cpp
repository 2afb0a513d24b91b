/*
 * Swaps the action's log pointer and returns the old one for later restoring.
 */
#include "skin/model/CBaseCustomAction.h"

namespace Orvik::AppEngine
{
Core::IMessageLog* CBaseCustomAction::SetMessageLog(Core::IMessageLog* log)
{
    Core::IMessageLog* previous = m_log;
    m_log = log;
    return previous;
}
} // namespace Orvik::AppEngine
