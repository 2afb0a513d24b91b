/*
 * Holds freed script memory in a singly linked list threaded through the pieces themselves, in the
 * order Keep receives them, and gives it back through callbacks registered per kind. Keep appends
 * a piece and evicts from the front when the byte bound would be passed, Holds marks the unmarked
 * tail in CKeptMemoryMap before asking the map, and Empty and ReleaseAllocatedSince detach pieces
 * to release. The list and its cursors change under m_mutex, while clear and release run on
 * detached chains after it is let go. A kind must be registered before a piece names it.
 */
#include "scripting/guards/CScriptQuarantine.h"

#include "scripting/guards/CKeptMemoryMap.h"
#include "scripting/guards/ScriptLimits.h"

#include <algorithm>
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

// Kind 2 with 4096 bytes is stored as 0x0002000000001000, and as 0x8002000000001000 once marked;
// the mask drops the top bit, so both give index 2.
const CScriptQuarantine::SKind& KindOf(const CScriptQuarantine::SKept& kept)
{
    return *g_kinds[(kept.bytesAndKind >> CScriptQuarantine::kKindShift) & CScriptQuarantine::kKindMask].load(
        std::memory_order_acquire);
}

// The range is asked for again when unmarking, so a kind must answer the same one both times, also
// after its clear has run, or marks would stay behind in the map.
void Mark(CScriptQuarantine::SKept& kept, bool set)
{
    kept.bytesAndKind = set ? kept.bytesAndKind | CScriptQuarantine::kMarked
                            : kept.bytesAndKind & ~CScriptQuarantine::kMarked;
    const void* begin = nullptr;
    std::size_t bytes = 0;
    KindOf(kept).range(kept, begin, bytes);
    if (begin == nullptr)
    {
        return;
    }
    set ? CKeptMemoryMap::Mark(begin, bytes) : CKeptMemoryMap::Unmark(begin, bytes);
}
} // namespace

// Stores the pointer, not a copy, so the SKind must itself live as long as the process. A ninth
// registration aborts.
std::uint16_t CScriptQuarantine::AddKind(const SKind& kind)
{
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
    // Final whatever m_engineGone says. No lock is taken, so no other thread may still be using
    // the quarantine.
    ReleaseChain(std::exchange(m_first, nullptr), true);
}

// A clear must leave the SKept intact: its next is read right afterwards, and its kind and mark
// again in FreeChain.
CScriptQuarantine::SKept* CScriptQuarantine::ClearChain(SKept* first, bool final)
{
    SKept* last = nullptr;
    for (SKept* kept = first; kept != nullptr; kept = kept->next)
    {
        if (const auto clear = KindOf(*kept).clear)
        {
            clear(*kept, final);
        }
        last = kept;
    }
    return last;
}

void CScriptQuarantine::FreeChain(SKept* first, bool final)
{
    while (first != nullptr)
    {
        // Read first, since release frees the memory that holds the link.
        SKept* next = first->next;
        if ((first->bytesAndKind & kMarked) != 0)
        {
            // Unmarked before it can be reused.
            Mark(*first, false);
        }
        KindOf(*first).release(*first, final);
        first = next;
    }
}

void CScriptQuarantine::ReleaseChain(SKept* first, bool final)
{
    ClearChain(first, final);
    FreeChain(first, final);
}

// The list must not be empty. A cursor that pointed at the piece moves on or is reset, so none
// refers to memory about to be freed.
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
    if (m_lastScanned == oldest)
    {
        m_lastScanned = nullptr;
    }
    m_bytes.fetch_sub(BytesOf(*oldest), std::memory_order_relaxed);
    oldest->next = nullptr;
    return oldest;
}

// The bytes must fit in the low 48 bits, or they would spill into the kind.
void CScriptQuarantine::Keep(SKept& kept, std::size_t bytes, std::uint16_t kind, std::uint64_t epoch)
{
    kept.bytesAndKind = bytes | std::size_t(kind) << kKindShift;
    kept.next = nullptr;
    kept.epoch = epoch;
    if (g_switchedOff.load(std::memory_order_relaxed))
    {
        ReleaseChain(&kept, m_engineGone.load(std::memory_order_relaxed));
        return;
    }
    SKept* evicted = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        // The oldest go to make room within the bound, still in their order.
        SKept* evictedLast = nullptr;
        // With a bound of 100, pieces of 40, 30 and 20 held and 30 coming, the 40 goes (120 is too
        // much) and the rest stay (80 fits).
        while (m_first != nullptr && m_bytes.load(std::memory_order_relaxed) + bytes > kQuarantineBytes)
        {
            SKept* oldest = TakeOldest();
            (evictedLast != nullptr ? evictedLast->next : evicted) = oldest;
            evictedLast = oldest;
        }
        (m_last != nullptr ? m_last->next : m_first) = &kept;
        m_last = &kept;
        if (m_firstUnmarked == nullptr)
        {
            m_firstUnmarked = &kept;
        }
        m_unmarked.store(true, std::memory_order_release);
        m_bytes.fetch_add(bytes, std::memory_order_relaxed);
    }
    // Outside the lock, since a clear may free memory that is kept here again, and the mutex is
    // not recursive.
    ReleaseChain(evicted, m_engineGone.load(std::memory_order_relaxed));
}

bool CScriptQuarantine::Holds(const void* address)
{
    // Without new pieces this skips the lock. Unmarked pieces form the tail of the list, so one
    // cursor is enough to find them.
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
    // What the clearing of one chain frees is kept again and cleared in turn;
    // nothing is freed before all of it is cleared, since a clearing may read
    // a piece kept earlier (an array's type).
    SKept* first = nullptr;
    SKept* last = nullptr;
    const bool final = m_engineGone.load(std::memory_order_relaxed);
    for (;;)
    {
        SKept* chain = nullptr;
        {
            const std::lock_guard lock(m_mutex);
            if (m_first == nullptr)
            {
                break;
            }
            // Detaching leaves an empty list for what the clearing keeps, which the next round
            // picks up. m_scannedBelow may stay as it is, because it counts only while
            // m_lastScanned is set.
            chain = std::exchange(m_first, nullptr);
            m_firstUnmarked = nullptr;
            m_lastScanned = nullptr;
            m_last = nullptr;
            m_unmarked.store(false, std::memory_order_relaxed);
            m_bytes.store(0, std::memory_order_relaxed);
        }
        SKept* chainLast = ClearChain(chain, final);
        (last != nullptr ? last->next : first) = chain;
        last = chainLast;
    }
    FreeChain(first, final);
}
void CScriptQuarantine::ReleaseAllocatedSince(std::uint64_t epoch)
{
    SKept* released = nullptr;
    {
        const std::lock_guard lock(m_mutex);
        SKept* releasedLast = nullptr;
        // The last piece kept before the one looked at.
        SKept* previous = nullptr;
        SKept* kept = m_first;
        // Epochs need not rise along the list. With 3, 7, 5 kept, a call with 6 releases the 7 and
        // leaves m_scannedBelow at 6 and the cursor on the 5. A later call with 6 or more resumes
        // after it; one with 4 starts over, as the 5 now qualifies.
        if (m_lastScanned != nullptr && epoch >= m_scannedBelow)
        {
            previous = m_lastScanned;
            kept = m_lastScanned->next;
        }
        else
        {
            m_scannedBelow = 0;
        }
        while (kept != nullptr)
        {
            SKept* next = kept->next;
            if (kept->epoch < epoch)
            {
                m_scannedBelow = std::max(m_scannedBelow, kept->epoch + 1);
                previous = kept;
            }
            else
            {
                (previous != nullptr ? previous->next : m_first) = next;
                if (m_last == kept)
                {
                    m_last = previous;
                }
                // The piece after an unmarked one is unmarked too, so the cursor can simply step
                // on.
                if (m_firstUnmarked == kept)
                {
                    m_firstUnmarked = next;
                }
                m_bytes.fetch_sub(BytesOf(*kept), std::memory_order_relaxed);
                kept->next = nullptr;
                (releasedLast != nullptr ? releasedLast->next : released) = kept;
                releasedLast = kept;
            }
            kept = next;
        }
        // Null when no piece was left, which makes the next call start from the front.
        m_lastScanned = previous;
    }
    ReleaseChain(released, m_engineGone.load(std::memory_order_relaxed));
}
} // namespace Orvik::AngelScriptEngine
