/*
 * Keeps the whole flag in one atomic word, so setting and consuming are single atomic steps. A
 * waiter first polls, then marks the word as having a sleeper and waits on it; Set sees that mark
 * in the value it replaces and wakes only then.
 */
#include "system/CCompletionFlag.h"

#include "system/platform/Futex.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace Orvik::System
{
namespace
{
constexpr std::uint32_t kClear = 0;
constexpr std::uint32_t kSet = 1;
constexpr std::uint32_t kSleeper = 2;

std::atomic<std::uint64_t> g_waits{0};
std::atomic<std::uint64_t> g_sleeps{0};

void Pause()
{
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}
} // namespace

void CCompletionFlag::Set()
{
    if (m_state.exchange(kSet, std::memory_order_acq_rel) == kSleeper)
    {
        FutexWakeAll(m_state);
    }
}

bool CCompletionFlag::TryConsume()
{
    std::uint32_t expected = kSet;
    return m_state.compare_exchange_strong(expected, kClear, std::memory_order_acq_rel);
}

void CCompletionFlag::Wait()
{
    g_waits.fetch_add(1, std::memory_order_relaxed);
    for (int poll = 0; poll < kSpinPolls; ++poll)
    {
        if (m_state.load(std::memory_order_relaxed) == kSet && TryConsume())
        {
            return;
        }
        Pause();
    }
    bool slept = false;
    for (;;)
    {
        std::uint32_t state = m_state.load(std::memory_order_acquire);
        if (state == kSet)
        {
            if (TryConsume())
            {
                return;
            }
            continue;
        }
        // Only 0 is turned into 2; if another thread changes the word first, the exchange fails
        // and the new value is looked at.
        if (state == kClear && !m_state.compare_exchange_strong(state, kSleeper, std::memory_order_acq_rel))
        {
            continue;
        }
        if (!slept)
        {
            g_sleeps.fetch_add(1, std::memory_order_relaxed);
            slept = true;
        }
        // The futex sleeps only while the word is still 2, so a Set just before this call is not
        // missed. Another waiter may take the flag before this one wakes, hence the loop.
        FutexWait(m_state, kSleeper);
    }
}

std::uint64_t CCompletionFlag::GetWaitCount()
{
    return g_waits.load(std::memory_order_relaxed);
}

std::uint64_t CCompletionFlag::GetSleepCount()
{
    return g_sleeps.load(std::memory_order_relaxed);
}
} // namespace Orvik::System
