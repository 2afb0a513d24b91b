#pragma once

#include "foundation/core/CEventProvider.h"
#include "foundation/core/TCommand.h"
#include "foundation/coreutilities/CCallbackHelper.h"

namespace Orvik::CoreUtilities
{
// An event that fires whenever either of two other events fires, without
// telling them apart. The sources must outlive the multiplexer: its
// destruction takes its relay off both.
class CEventProviderMux : public Core::CEventProvider
{
public:
    CEventProviderMux(Core::IEventProvider& first, Core::IEventProvider& second);
    CEventProviderMux(const CEventProviderMux&) = delete;
    CEventProviderMux& operator=(const CEventProviderMux&) = delete;

private:
    Core::TCommand<Core::CEventProvider> m_relay;
    CCallbackHelper m_firstConnection;
    CCallbackHelper m_secondConnection;
};
} // namespace Orvik::CoreUtilities
