/*
 * Ties a listener's registration to an object's lifetime; entries added elsewhere for the same
 * listener go too.
 */
#include "foundation/coreutilities/CCallbackHelper.h"

namespace Orvik::CoreUtilities
{
CCallbackHelper::CCallbackHelper(Core::IEventProvider& event, Core::ICommand* listener)
    : m_event(event), m_listener(listener)
{
    m_event.AddListener(m_listener);
}

CCallbackHelper::~CCallbackHelper()
{
    m_event.RemoveAllOf(m_listener);
}
} // namespace Orvik::CoreUtilities
