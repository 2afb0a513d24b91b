#pragma once

#include "foundation/core/CEventProvider.h"
#include "system/CCriticalSection.h"

namespace Orvik::System
{
// An event provider that any thread may connect to, disconnect from and fire:
// each operation runs under the provider's own recursive lock, and Notify
// keeps it while the listeners run, so a connect or disconnect from another
// thread waits for a running notification to end. Listeners may still
// connect, disconnect and fire on their own thread while they run.
class CMTEventProvider : public Core::CEventProvider
{
public:
    CMTEventProvider() = default;

    void Connect(Core::ICommand* listener) override;
    void AddListener(Core::ICommand* listener) override;
    void RemoveAllOf(Core::ICommand* listener) override;
    void RemoveListener(Core::ICommand*& listener, bool deleteIt) override;
    void Notify() override;

    void SetEnabled(bool enabled);

private:
    CCriticalSection m_lock;
};
} // namespace Orvik::System
