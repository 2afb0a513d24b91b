/*
 * Runs commands and child lists in the order they were added and remembers which succeeded, so
 * that a later run takes only the rest. Commands are owned, children are not. The child map stores
 * positions in the entry list, so only Compact, which rebuilds the map, may shift entries.
 */
#include "skin/ui/CWidgetOpenList.h"

#include <algorithm>

namespace Orvik::AppEngine
{
void CWidgetOpenList::AddCommand(Core::TIReturnCommand<bool>* command)
{
    if (command != nullptr)
        m_entries.push_back({std::unique_ptr<Core::TIReturnCommand<bool>>(command), nullptr, false});
}

void CWidgetOpenList::AddChild(ISkinWidgetOpenList* child)
{
    if (child == nullptr)
        return;
    // The current size is the place the entry pushed next will take.
    m_children.emplace(child, m_entries.size());
    m_entries.push_back({nullptr, child, false});
}

void CWidgetOpenList::RemoveChild(ISkinWidgetOpenList* child)
{
    // The first place of the child, when it was added more than once.
    const auto [begin, end] = m_children.equal_range(child);
    if (begin == end)
        return;
    const auto first =
        std::min_element(begin, end, [](const auto& a, const auto& b) { return a.second < b.second; });
    // Emptied rather than erased, since erasing would make the stored places of later children
    // wrong.
    m_entries[first->second].child = nullptr;
    m_children.erase(first);
    ++m_removed;
    Compact();
}

void CWidgetOpenList::Clear()
{
    m_entries.clear();
    m_children.clear();
    m_removed = 0;
}

void CWidgetOpenList::Compact()
{
    // Erasing during a run would shift entries under Execute's index. Of 10 places, 5 empty ones
    // stay (10 <= 10), while 6 are dropped (12 > 10).
    if (m_runs > 0 || m_removed * 2 <= m_entries.size())
        return;
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(), [](const Entry& e) { return e.IsRemoved(); }),
        m_entries.end());
    m_removed = 0;
    m_children.clear();
    for (std::size_t place = 0; place < m_entries.size(); ++place)
    {
        if (m_entries[place].child != nullptr)
            m_children.emplace(m_entries[place].child, place);
    }
}

void CWidgetOpenList::Reset()
{
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        m_entries[i].done = false;
        if (m_entries[i].child != nullptr)
            m_entries[i].child->Reset();
    }
}

void CWidgetOpenList::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i].child != nullptr)
            m_entries[i].child->SetEnabled(enabled);
    }
}

bool CWidgetOpenList::Execute()
{
    // A disabled list reports failure, so a parent list keeps it pending.
    if (!m_enabled)
        return false;
    bool all = true;
    // By index, with no place dropped meanwhile: an open command may add
    // entries (a window's own list) or remove children, or clear the list.
    ++m_runs;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i].done || m_entries[i].IsRemoved())
            continue;
        const bool done =
            m_entries[i].command != nullptr ? m_entries[i].command->Execute() : m_entries[i].child->Execute();
        // The call may have emptied the list, so the index is checked again before use.
        if (i < m_entries.size())
            m_entries[i].done = done;
        // A failure does not end the run; later entries still get their turn.
        all = all && done;
    }
    // A count, not a flag, so that the end of a nested run does not let Compact loose on the outer
    // one.
    --m_runs;
    Compact();
    return all;
}
} // namespace Orvik::AppEngine
