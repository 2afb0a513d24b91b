#pragma once

#include "skin/ui/ISkinWidgetOpenList.h"

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace Orvik::AppEngine
{
// A skin's open list; an entry that fails stays pending for the next run.
// Child lists are indexed, so that removing one (a collection item's, as the
// collection shrinks) takes constant time on average: its entry stays as an
// empty place until more than half the places are empty and no run is under
// way.
class CWidgetOpenList : public virtual ISkinWidgetOpenList, public virtual Core::TIReturnCommand<bool>
{
public:
    void AddCommand(Core::TIReturnCommand<bool>* command) override;
    void AddChild(ISkinWidgetOpenList* child) override;
    void RemoveChild(ISkinWidgetOpenList* child) override;
    void Reset() override;
    bool IsEnabled() const override { return m_enabled; }
    void SetEnabled(bool enabled) override;
    bool Execute() override;

    // Drops every entry, deleting the commands.
    void Clear();
    std::size_t GetCount() const { return m_entries.size() - m_removed; }

private:
    struct Entry
    {
        std::unique_ptr<Core::TIReturnCommand<bool>> command;
        ISkinWidgetOpenList* child = nullptr;
        bool done = false;
        // An empty place, left by a removed child.
        bool IsRemoved() const { return command == nullptr && child == nullptr; }
    };

    // Drops the empty places once they are most of the list.
    void Compact();

    bool m_enabled = true;
    std::vector<Entry> m_entries;
    // The places of each child, in no order.
    std::unordered_multimap<ISkinWidgetOpenList*, std::size_t> m_children;
    std::size_t m_removed = 0;
    int m_runs = 0;
};
} // namespace Orvik::AppEngine
