/*
 * Spreads the ticks of one provider timer over a list of clients. StartTimer and StopTimer keep
 * the list, the index by command and the count per interval in step, then ChangePeriod restarts
 * the provider's timer if the common period moved while enabled. The provider calls back Execute,
 * which walks the list through m_walk, a member so that StopTimer can move it off a client being
 * erased. A period of -1 stands for no clients.
 */
#include "system/CTimerSerializer.h"

#include <algorithm>
#include <numeric>

namespace Orvik::System
{
namespace
{
constexpr int kGranularityMs = 10;

int GreatestCommonDivisor(int first, int second)
{
    const int divisor = std::gcd(first, second);
    return divisor == 0 ? kGranularityMs : divisor;
}
} // namespace

CTimerSerializer::CTimerSerializer(ITimerProvider* provider, bool enabled)
    : m_walk(m_clients.end()), m_provider(provider), m_enabled(enabled)
{
}

CTimerSerializer::~CTimerSerializer() = default;

bool CTimerSerializer::StartTimer(int intervalMs, Core::ICommand* command)
{
    if (command == nullptr)
    {
        return false;
    }
    // Rounds up to the next multiple: 25 gives 34 / 10 * 10 = 30, while 3 or a negative request
    // gives 10.
    const int interval =
        (std::max(intervalMs, kGranularityMs) + kGranularityMs - 1) / kGranularityMs * kGranularityMs;
    m_clients.push_back({command, 0, interval});
    m_index[command].push_back(std::prev(m_clients.end()));
    ++m_intervals[interval];
    ++m_visits;
    // The old period already divides the other intervals, so one step is enough: period 40 and
    // interval 60 give 20.
    ChangePeriod(m_period == -1 ? interval : GreatestCommonDivisor(m_period, interval));
    return true;
}

void CTimerSerializer::StopTimer(Core::ICommand* command, bool deleteCommand)
{
    if (command == nullptr)
    {
        return;
    }
    // The period changes only when the last client of an interval goes.
    bool intervalGone = false;
    const auto registrations = m_index.find(command);
    if (registrations != m_index.end())
    {
        ++m_visits;
        const Clients::iterator found = registrations->second.front();
        registrations->second.erase(registrations->second.begin());
        if (registrations->second.empty())
        {
            m_index.erase(registrations);
        }
        const auto interval = m_intervals.find(found->intervalMs);
        if (--interval->second == 0)
        {
            m_intervals.erase(interval);
            intervalGone = true;
        }
        // The client that the running tick would visit next is going; the iterator must move on
        // before the erase invalidates it.
        if (m_walk == found)
        {
            ++m_walk;
        }
        m_clients.erase(found);
    }
    if (deleteCommand)
    {
        delete command;
    }
    if (m_clients.empty())
    {
        if (m_provider != nullptr)
        {
            m_provider->StopTimer(this, false);
        }
        m_period = -1;
        return;
    }
    if (intervalGone)
    {
        ChangePeriod(CommonPeriod());
    }
}

int CTimerSerializer::CommonPeriod()
{
    int period = 0;
    for (const auto& [interval, clients] : m_intervals)
    {
        ++m_visits;
        period = std::gcd(period, interval);
    }
    return std::max(period, kGranularityMs);
}

void CTimerSerializer::Execute()
{
    const Core::CDestroyGuard::Scope alive(m_destroyGuard);
    m_walk = m_clients.begin();
    while (m_walk != m_clients.end())
    {
        CClient& client = *m_walk;
        ++m_walk;
        client.accumulatedMs += m_period;
        // Not an equality: intervals 20 and 30 tick every 10; if 30 goes after one tick, the next
        // adds 20 to the other client's 10 and reaches 30, past its 20.
        if (client.accumulatedMs >= client.intervalMs)
        {
            // Written before the call, since the client may stop itself and erase this element.
            client.accumulatedMs = 0;
            client.command->Execute();
            if (alive.Destroyed())
            {
                return;
            }
        }
    }
}

bool CTimerSerializer::IsEnabled() const
{
    return m_enabled;
}

Core::IEventProvider& CTimerSerializer::GetEnableChangedEvent()
{
    return m_enableChanged;
}

void CTimerSerializer::SetEnabled(bool enabled)
{
    if (enabled == m_enabled)
    {
        return;
    }
    m_enabled = enabled;
    if (m_provider != nullptr)
    {
        if (enabled && m_period != -1)
        {
            m_provider->StartTimer(m_period, this);
        }
        else
        {
            m_provider->StopTimer(this, false);
        }
    }
    m_enableChanged.Notify();
}

void CTimerSerializer::SetTimerProvider(ITimerProvider* provider)
{
    const bool enabled = IsEnabled();
    // Stops the timer on the old provider while m_provider still points to it.
    SetEnabled(false);
    m_provider = provider;
    SetEnabled(enabled);
}

void CTimerSerializer::ResetCounters()
{
    for (CClient& client : m_clients)
    {
        client.accumulatedMs = 0;
    }
}

void CTimerSerializer::ChangePeriod(int period)
{
    if (period == m_period)
    {
        return;
    }
    // Stored first because SetEnabled(true) starts the timer with it; while disabled, the value
    // waits for the next enabling.
    m_period = period;
    if (m_enabled)
    {
        SetEnabled(false);
        SetEnabled(true);
    }
}
} // namespace Orvik::System
