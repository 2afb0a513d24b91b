/*
 * Delays the release of freed script memory in a chain that runs from oldest to newest through the
 * kept blocks themselves. Keep appends a block and evicts the oldest to stay within
 * kQuarantineBytes. Holds marks the ranges in CKeptMemoryMap only when it is asked, so
 * m_firstUnmarked splits the chain into a marked front and an unmarked tail. Keep, Holds and Empty
 * change the chain under m_mutex but run the release functions outside it, as a release may keep
 * more memory.
 */
#include "scripting/CScriptQuarantine.h"

#include "scripting/CKeptMemoryMap.h"
#include "scripting/ScriptLimits.h"

#include <cstdlib>
#include <utility>

namespace Orvik::AngelScriptEngine
{
namespace
{
std::atomic<bool> g_switchedOff{false};

constexpr std::size_t kMostKinds = 8;
std::atomic<const CScriptQuarantine::SKind*> g_kinds[kMostKinds];
std::atomic<std::uint16_t> g_kindCount{0};

const CScriptQuarantine::SKind& KindOf(const CScriptQuarantine::SKept& kept)
{
    // The kind's index sits above kKindShift and the byte count below it, as Keep packs them.
    return *g_kinds[kept.bytesAndKind >> CScriptQuarantine::kKindShift].load(std::memory_order_acquire);
}

void Mark(const CScriptQuarantine::SKept& kept, bool set)
{
    const void* begin = nullptr;
    std::size_t bytes = 0;
    KindOf(kept).range(kept, begin, bytes);
    // A kind may report no range; its memory is then kept without a mark.
    if (begin == nullptr)
    {
        return;
    }
    set ? CKeptMemoryMap::Mark(begin, bytes) : CKeptMemoryMap::Unmark(begin, bytes);
}
} // namespace

std::uint16_t CScriptQuarantine::AddKind(const SKind& kind)
{
    // The atomic increment gives concurrent callers different slots. Only the address of the kind
    // is stored, so the kind must outlive its use here.
    const std::uint16_t index = g_kindCount.fetch_add(1);
    if (index >= kMostKinds)
    {
        std::abort();
    }
    g_kinds[index].store(&kind, std::memory_order_release);
    return index;
}

void CScriptQuarantine::SwitchOffForTests(bool off)
{
    g_switchedOff.store(off);
}

CScriptQuarantine::~CScriptQuarantine()
{
    ReleaseChain(std::exchange(m_first, nullptr), m_firstUnmarked, true);
}

void CScriptQuarantine::ReleaseChain(SKept* first, const SKept* firstUnmarked, bool final)
{
    bool marked = true;
    while (first != nullptr)
    {
        SKept* next = first->next;
        // Marks are set in chain order, so nothing from firstUnmarked on has one: in A, B, C with
        // B the first unmarked, only A is cleared from the map.
        marked = marked && first != firstUnmarked;
        if (marked)
        {
            // Unmarked before it can be reused.
            Mark(*first, false);
        }
        KindOf(*first).release(*first, final);
        first = next;
    }
}

// Needs the lock and a chain that is not empty. m_firstUnmarked moves on together with the head,
// or the next Holds would start at a block already taken out.
CScriptQuarantine::SKept* CScriptQuarantine::TakeOldest()
{
    SKept* oldest = m_first;
    m_first = oldest->next;
    if (m_first == nullptr)
    {
        m_last = nullptr;
    }
    if (m_firstUnmarked == oldest)
    {
        m_firstUnmarked = m_first;
    }
    m_bytes.fetch_sub(BytesOf(*oldest), std::memory_order_relaxed);
    oldest->next = nullptr;
    return oldest;
}

void CScriptQuarantine::Keep(SKept& kept, std::size_t bytes, std::uint16_t kind)
{
    kept.bytesAndKind = bytes | std::size_t(kind) << kKindShift;
    kept.next = nullptr;
    if (bytes > kQuarantineBytes || g_switchedOff.load(std::memory_order_relaxed))
    {
        // Never kept: it would be the oldest at once.
        KindOf(kept).release(kept, m_engineGone.load(std::memory_order_relaxed));
        return;
    }
    SKept* evicted = nullptr;
    const SKept* evictedUnmarked = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        // The oldest go to make room within the bound, still in their order.
        SKept* evictedLast = nullptr;
        while (m_first != nullptr && m_bytes.load(std::memory_order_relaxed) + bytes > kQuarantineBytes)
        {
            const bool unmarked = m_first == m_firstUnmarked;
            SKept* oldest = TakeOldest();
            // Only the first unmarked block is noted, as those evicted after it are unmarked too.
            if (unmarked && evictedUnmarked == nullptr)
            {
                evictedUnmarked = oldest;
            }
            (evictedLast != nullptr ? evictedLast->next : evicted) = oldest;
            evictedLast = oldest;
        }
        (m_last != nullptr ? m_last->next : m_first) = &kept;
        m_last = &kept;
        if (m_firstUnmarked == nullptr)
        {
            m_firstUnmarked = &kept;
        }
        // Pairs with the acquire load in Holds, which skips the lock while no block waits for its
        // mark.
        m_unmarked.store(true, std::memory_order_release);
        m_bytes.fetch_add(bytes, std::memory_order_relaxed);
    }
    ReleaseChain(evicted, evictedUnmarked, m_engineGone.load(std::memory_order_relaxed));
}

bool CScriptQuarantine::Holds(const void* address)
{
    if (m_unmarked.load(std::memory_order_acquire))
    {
        const std::lock_guard lock(m_mutex);
        for (; m_firstUnmarked != nullptr; m_firstUnmarked = m_firstUnmarked->next)
        {
            Mark(*m_firstUnmarked, true);
        }
        m_unmarked.store(false, std::memory_order_relaxed);
    }
    return CKeptMemoryMap::Contains(address);
}

void CScriptQuarantine::Empty()
{
    // The releases may keep further memory, so the chain is taken again until it is found empty.
    for (;;)
    {
        SKept* first = nullptr;
        const SKept* firstUnmarked = nullptr;
        {
            const std::lock_guard lock(m_mutex);
            if (m_first == nullptr)
            {
                return;
            }
            first = std::exchange(m_first, nullptr);
            firstUnmarked = std::exchange(m_firstUnmarked, nullptr);
            m_last = nullptr;
            m_unmarked.store(false, std::memory_order_relaxed);
            m_bytes.store(0, std::memory_order_relaxed);
        }
        ReleaseChain(first, firstUnmarked, m_engineGone.load(std::memory_order_relaxed));
    }
}
} // namespace Orvik::AngelScriptEngine
