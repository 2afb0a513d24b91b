#pragma once

#include "foundation/core/CDestroyGuard.h"
#include "foundation/core/CEventProvider.h"
#include "foundation/core/ICommand.h"
#include "foundation/core/IEnable.h"
#include "system/ITimerProvider.h"

#include <cstddef>
#include <list>
#include <map>
#include <unordered_map>
#include <vector>

namespace Orvik::System
{
// Runs many periodic clients on one timer of another provider. Each client's
// interval is its request rounded up to a multiple of 10 ms (at least 10); the
// underlying timer runs at the greatest common divisor of the intervals, and
// each tick adds that period to every client's accumulated time and runs the
// clients whose interval it reached. Clients are indexed by command and the
// intervals counted by value, so that starting and stopping one costs no walk
// over the others (a skin may hold thousands of timers).
//
// No lock of its own: registration, enabling and the ticks happen on the
// underlying provider's thread, or otherwise one at a time. A client may stop
// its own or any other timer from inside its tick. The destructor does not
// stop the underlying timer: the owner disables the serializer (or stops that
// provider) first.
class CTimerSerializer : public virtual Core::ICommand,
                         public virtual ITimerProvider,
                         public virtual Core::IEnable
{
public:
    CTimerSerializer(ITimerProvider* provider, bool enabled);
    CTimerSerializer(const CTimerSerializer&) = delete;
    CTimerSerializer& operator=(const CTimerSerializer&) = delete;
    ~CTimerSerializer() override;

    // Registers a client (a command registered twice runs twice); true. A
    // null command is refused with false.
    bool StartTimer(int intervalMs, Core::ICommand* command) override;
    // Unregisters the first registration of the command.
    void StopTimer(Core::ICommand* command, bool deleteCommand) override;
    // The tick, called by the underlying provider.
    void Execute() override;

    bool IsEnabled() const override;
    Core::IEventProvider& GetEnableChangedEvent() override;
    void SetEnabled(bool enabled) override;

    // Moves the underlying timer to another provider.
    void SetTimerProvider(ITimerProvider* provider);
    // Sets every client's accumulated time to 0.
    void ResetCounters();
    // How many clients registrations and removals looked at: their cost, for
    // the tests that bound it.
    std::size_t GetVisits() const { return m_visits; }

private:
    struct CClient
    {
        Core::ICommand* command;
        int accumulatedMs;
        int intervalMs;
    };

    using Clients = std::list<CClient>;

    void ChangePeriod(int period);
    // The greatest common divisor of the intervals registered, at least 10.
    int CommonPeriod();

    Clients m_clients;
    // The registrations of each command, in registration order.
    std::unordered_map<Core::ICommand*, std::vector<Clients::iterator>> m_index;
    // How many clients have each interval.
    std::map<int, int> m_intervals;
    Clients::iterator m_walk;
    // A client may delete the serializer from inside its tick.
    Core::CDestroyGuard m_destroyGuard;
    int m_period = -1;
    ITimerProvider* m_provider;
    bool m_enabled;
    Core::CEventProvider m_enableChanged;
    std::size_t m_visits = 0;
};
} // namespace Orvik::System
