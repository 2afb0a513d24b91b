#pragma once

#include "foundation/core/TOwnership.h"
#include "gui/ILightWidget.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Orvik::GUI
{
class CLightWidgetPositionIndex;

// The children of a light widget in drawing order (first: bottom), indexed by
// child: finding a child, adding one after a sibling and removing one take
// constant time on average, taking them all out takes time in their number.
//
// Walks (a child iterator, a loop over the children) register while they run
// and visit only the children present when they started: a child added during
// a walk waits for the next one, so a call-out that adds children (a paint
// script rebuilding its collection) cannot make its walk endless. A child
// removed during a walk leaves an empty place that walks skip and that the
// end of the last walk sweeps away, so a walk never meets a freed place.
// Shared by the widget and its walks, so that a walk outlives the widget a
// call-out destroyed. One thread at a time.
class CLightWidgetChildren
{
public:
    using Child = Core::TOwnership<ILightWidget>;
    // A place: its child (null once removed during a walk) and the serial
    // number of its insertion.
    struct CEntry
    {
        std::unique_ptr<Child> child;
        std::uint64_t serial = 0;
    };
    using Entries = std::list<CEntry>;

    // Registers a walk for its lifetime.
    class CWalk
    {
    public:
        explicit CWalk(std::shared_ptr<CLightWidgetChildren> children);
        CWalk(const CWalk&) = delete;
        CWalk& operator=(const CWalk&) = delete;
        ~CWalk();

        CLightWidgetChildren& Children() const { return *m_children; }
        // Whether the walk visits the place: a child present when it began.
        bool Visits(const CEntry& entry) const { return entry.child != nullptr && entry.serial < m_bound; }

    private:
        std::shared_ptr<CLightWidgetChildren> m_children;
        std::uint64_t m_bound;
    };

    CLightWidgetChildren() = default;
    CLightWidgetChildren(const CLightWidgetChildren&) = delete;
    CLightWidgetChildren& operator=(const CLightWidgetChildren&) = delete;

    bool IsEmpty() const { return m_index.empty(); }
    std::size_t GetCount() const { return m_index.size(); }
    bool Contains(const ILightWidget* child) const { return m_index.count(child) != 0; }
    // Changes the ownership of a child present; false when it is absent.
    bool SetOwned(ILightWidget* child, bool owned);
    // Adds an absent child just above the sibling, or on top when the sibling
    // is null, the child itself or absent.
    void Insert(ILightWidget* child, bool owned, const ILightWidget* sibling);
    // Takes the child out without deleting it and returns whether it was
    // owned; false as well when it is absent.
    bool Remove(ILightWidget* child);
    // Takes every child out, in drawing order; the caller holds the records.
    std::vector<std::unique_ptr<Child>> TakeAll();
    // Calls the function with every child present now in drawing order,
    // skipping the ones removed meanwhile.
    template <class F> static void ForEach(const std::shared_ptr<CLightWidgetChildren>& children, F function)
    {
        const CWalk walk(children);
        for (auto entry = children->m_entries.begin(); entry != children->m_entries.end(); ++entry)
        {
            if (walk.Visits(*entry))
            {
                function(*entry->child->Get());
            }
        }
    }

    // The places in drawing order, for iterators; an empty one is a child
    // removed during a walk.
    const Entries& GetEntries() const { return m_entries; }
    // How many places inserts, removals and sweeps touched: the cost of
    // changing the children, for the tests that bound it.
    std::size_t GetVisits() const { return m_visits; }

    // The index of the children by position, or null when a search should
    // walk them all: few children, or the first search since a child was
    // added, removed, moved or resized, so that children whose geometry keeps
    // changing cost a search no more than a walk. Valid while the children
    // and the geometry of every light widget stay as they are.
    std::shared_ptr<const CLightWidgetPositionIndex> GetPositionIndex();
    // A light widget moved, was resized or changed the graphics it follows:
    // every index is stale.
    static void NoteGeometryChanged() { s_geometry.fetch_add(1, std::memory_order_relaxed); }

private:
    // Which children and which geometry an index was made for.
    struct CIndexKey
    {
        std::uint64_t changes = 0;
        std::uint64_t geometry = 0;
        bool operator==(const CIndexKey& other) const
        {
            return changes == other.changes && geometry == other.geometry;
        }
    };

    void EndWalk();

    Entries m_entries;
    std::unordered_map<const ILightWidget*, Entries::iterator> m_index;
    std::uint64_t m_serial = 0;
    int m_walks = 0;
    bool m_sweepPending = false;
    std::size_t m_visits = 0;
    // Counts inserts, removals and sweeps.
    std::uint64_t m_changes = 0;
    std::shared_ptr<const CLightWidgetPositionIndex> m_positionIndex;
    CIndexKey m_indexKey;
    // The key of the last search that found no index.
    CIndexKey m_askedKey;
    static std::atomic<std::uint64_t> s_geometry;
};
} // namespace Orvik::GUI
