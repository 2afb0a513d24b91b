/*
 * Relays another provider's event by connecting one command, bound to Notify, to the wrapped
 * provider, which must stay alive until it is replaced or the wrapper is destroyed.
 */
#include "foundation/core/CEventProviderWrapper.h"

namespace Orvik::Core
{
CEventProviderWrapper::CEventProviderWrapper()
    : m_wrapped(nullptr), m_notifyCommand(this, &CEventProviderWrapper::Notify)
{
}

CEventProviderWrapper::~CEventProviderWrapper()
{
    if (m_wrapped != nullptr)
    {
        m_wrapped->RemoveAllOf(&m_notifyCommand);
    }
}

void CEventProviderWrapper::SetWrapped(IEventProvider* provider)
{
    // Removing first avoids a double entry when the same provider is set again.
    if (m_wrapped != nullptr)
    {
        m_wrapped->RemoveAllOf(&m_notifyCommand);
    }
    m_wrapped = provider;
    if (m_wrapped != nullptr)
    {
        m_wrapped->Connect(&m_notifyCommand);
    }
}
} // namespace Orvik::Core
