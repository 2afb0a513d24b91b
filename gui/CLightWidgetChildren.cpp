/*
 * Keeps the children twice: a list holds their order and a hash map leads from a child to its list
 * node. Changes go to both, and each insert, removal and sweep raises m_changes, half of the key
 * that tells GetPositionIndex whether its cached index still holds. While a walk is registered,
 * removals only empty the list node, and EndWalk erases the empty ones once the last walk is over.
 */
#include "gui/CLightWidgetChildren.h"

#include "gui/CLightWidgetPositionIndex.h"

#include <iterator>
#include <utility>

namespace Orvik::GUI
{
namespace
{
// Fewer children than this are walked, not indexed.
constexpr std::size_t kIndexedCount = 64;
} // namespace

std::atomic<std::uint64_t> CLightWidgetChildren::s_geometry{0};

// The bound is read through the member, since the parameter is empty after the move. With m_serial
// at 5 the walk visits serials 0 to 4, and the next insert gets 5 and is left out.
CLightWidgetChildren::CWalk::CWalk(std::shared_ptr<CLightWidgetChildren> children)
    : m_children(std::move(children)), m_bound(m_children->m_serial)
{
    ++m_children->m_walks;
}

CLightWidgetChildren::CWalk::~CWalk()
{
    m_children->EndWalk();
}

bool CLightWidgetChildren::SetOwned(ILightWidget* child, bool owned)
{
    const auto found = m_index.find(child);
    if (found == m_index.end())
    {
        return false;
    }
    found->second->child->Set(child, owned);
    return true;
}

void CLightWidgetChildren::Insert(ILightWidget* child, bool owned, const ILightWidget* sibling)
{
    auto position = m_entries.end();
    if (sibling != nullptr && sibling != child)
    {
        const auto found = m_index.find(sibling);
        if (found != m_index.end())
        {
            // A list inserts before the given position, so the place after the sibling puts the
            // child just above it.
            position = std::next(found->second);
        }
    }
    ++m_visits;
    ++m_changes;
    // The child must be absent: the list node is made before emplace looks at the key, so a
    // duplicate would stay in the list without a map entry.
    m_index.emplace(child,
                    m_entries.insert(position, CEntry{std::make_unique<Child>(child, owned), m_serial++}));
}

bool CLightWidgetChildren::Remove(ILightWidget* child)
{
    const auto found = m_index.find(child);
    if (found == m_index.end())
    {
        return false;
    }
    const auto entry = found->second;
    m_index.erase(found);
    const bool owned = entry->child->IsOwned();
    // Ownership is given up first, so that destroying the record leaves the child alive.
    entry->child->Set(child, false);
    ++m_visits;
    ++m_changes;
    if (m_walks > 0)
    {
        // A walk may be standing on this node, so only its content goes.
        entry->child.reset();
        m_sweepPending = true;
    }
    else
    {
        m_entries.erase(entry);
    }
    return owned;
}

std::vector<std::unique_ptr<CLightWidgetChildren::Child>> CLightWidgetChildren::TakeAll()
{
    std::vector<std::unique_ptr<Child>> taken;
    taken.reserve(m_index.size());
    for (CEntry& entry : m_entries)
    {
        ++m_visits;
        if (entry.child != nullptr)
        {
            taken.push_back(std::move(entry.child));
        }
    }
    m_index.clear();
    ++m_changes;
    if (m_walks > 0)
    {
        m_sweepPending = true;
    }
    else
    {
        m_entries.clear();
    }
    return taken;
}

void CLightWidgetChildren::EndWalk()
{
    if (--m_walks > 0 || !m_sweepPending)
    {
        return;
    }
    m_sweepPending = false;
    ++m_changes;
    for (auto entry = m_entries.begin(); entry != m_entries.end();)
    {
        ++m_visits;
        entry = entry->child == nullptr ? m_entries.erase(entry) : std::next(entry);
    }
}

std::shared_ptr<const CLightWidgetPositionIndex> CLightWidgetChildren::GetPositionIndex()
{
    if (m_index.size() < kIndexedCount)
    {
        return nullptr;
    }
    const CIndexKey key{m_changes, s_geometry.load(std::memory_order_relaxed)};
    if (m_positionIndex != nullptr && m_indexKey == key)
    {
        return m_positionIndex;
    }
    m_positionIndex.reset();
    // A key must be asked for twice before an index is built: the first search records it and
    // walks, the second builds. The default key {0, 0} cannot match here, as 64 children took at
    // least 64 inserts.
    if (!(m_askedKey == key))
    {
        m_askedKey = key;
        return nullptr;
    }
    m_positionIndex = std::make_shared<const CLightWidgetPositionIndex>(m_entries);
    m_indexKey = key;
    return m_positionIndex;
}
} // namespace Orvik::GUI
