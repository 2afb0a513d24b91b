/*
 * Connects one shared relay to both sources; it is declared before the connections, so it outlives
 * them.
 */
#include "skin/parser/skinmodel/CEventProviderMux.h"

namespace Orvik::CoreUtilities
{
CEventProviderMux::CEventProviderMux(Core::IEventProvider& first, Core::IEventProvider& second)
    : m_relay(this, &Core::CEventProvider::Notify), m_firstConnection(first, &m_relay),
      m_secondConnection(second, &m_relay)
{
}
} // namespace Orvik::CoreUtilities
