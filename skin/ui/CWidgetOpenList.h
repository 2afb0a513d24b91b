#pragma once

#include "skin/ui/ISkinWidgetOpenList.h"

#include <memory>
#include <vector>

namespace Orvik::AppEngine
{
// A skin's open list; an entry that fails stays pending for the next run.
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
    void Clear() { m_entries.clear(); }
    std::size_t GetCount() const { return m_entries.size(); }

private:
    struct Entry
    {
        std::unique_ptr<Core::TIReturnCommand<bool>> command;
        ISkinWidgetOpenList* child = nullptr;
        bool done = false;
    };

    bool m_enabled = true;
    std::vector<Entry> m_entries;
};
} // namespace Orvik::AppEngine
