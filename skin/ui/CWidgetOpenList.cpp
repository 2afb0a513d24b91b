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
    if (child != nullptr)
        m_entries.push_back({nullptr, child, false});
}

void CWidgetOpenList::RemoveChild(ISkinWidgetOpenList* child)
{
    const auto entry = std::find_if(m_entries.begin(), m_entries.end(),
                                    [child](const Entry& e) { return e.child == child; });
    if (entry != m_entries.end())
        m_entries.erase(entry);
}

void CWidgetOpenList::Reset()
{
    for (Entry& entry : m_entries)
    {
        entry.done = false;
        if (entry.child != nullptr)
            entry.child->Reset();
    }
}

void CWidgetOpenList::SetEnabled(bool enabled)
{
    m_enabled = enabled;
    for (Entry& entry : m_entries)
    {
        if (entry.child != nullptr)
            entry.child->SetEnabled(enabled);
    }
}

bool CWidgetOpenList::Execute()
{
    if (!m_enabled)
        return false;
    bool all = true;
    // By index: an open command may add entries (a window's own list).
    for (std::size_t i = 0; i < m_entries.size(); ++i)
    {
        if (m_entries[i].done)
            continue;
        const bool done =
            m_entries[i].command != nullptr ? m_entries[i].command->Execute() : m_entries[i].child->Execute();
        m_entries[i].done = done;
        all = all && done;
    }
    return all;
}
} // namespace Orvik::AppEngine
