#pragma once

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"

namespace Orvik::Core
{
// An event that re-fires the events of another provider, the wrapped one,
// which can be changed at any time: its own listeners stay connected, so a
// selector that switches between objects keeps one stable event for its clients.
class CEventProviderWrapper : public CEventProvider
{
public:
    CEventProviderWrapper();
    // Disconnects from the wrapped provider.
    ~CEventProviderWrapper() override;

    // Moves the wrapper's single connection from the provider wrapped so far
    // (if any) to the given one (if not null).
    void SetWrapped(IEventProvider* provider);

private:
    IEventProvider* m_wrapped;
    TCommand<CEventProviderWrapper> m_notifyCommand;
};
} // namespace Orvik::Core
