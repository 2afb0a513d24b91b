/*
 * Keeps two static maps behind one mutex: shared tooltips keyed by skin and container, and a count
 * of windows keyed by skin. The first Add for a skin registers a command with that skin, whose
 * execution calls Forget and drops both kinds of entry. The maps hold bare pointers, so removing
 * an entry deletes no tooltip.
 */
#include "skin/ui/CContainerTooltips.h"

#include "skin/ui/ISkinUI.h"

#include "foundation/core/ICommand.h"

namespace Orvik::AppEngine
{
namespace
{
// Runs at the skin's disconnection.
class CForgetTooltips : public Core::ICommand
{
public:
    explicit CForgetTooltips(const ISkinUI& skin) : m_skin(skin) {}
    void Execute() override { CContainerTooltips::Forget(m_skin); }

private:
    const ISkinUI& m_skin;
};
} // namespace

std::mutex CContainerTooltips::s_mutex;
std::map<CContainerTooltips::Key, GUI::Widgets::CTooltipBase*> CContainerTooltips::s_shared;
std::map<const ISkinUI*, std::size_t> CContainerTooltips::s_counts;

GUI::Widgets::CTooltipBase* CContainerTooltips::Find(const ISkinUI& skin, const void* container)
{
    const std::lock_guard lock(s_mutex);
    const auto found = s_shared.find({&skin, container});
    return found != s_shared.end() ? found->second : nullptr;
}

void CContainerTooltips::Add(ISkinUI& skin, const void* container, GUI::Widgets::CTooltipBase* tooltip)
{
    bool first = false;
    {
        // The lock ends with this block, so the skin is called without it: std::mutex is not
        // recursive, and Forget takes the same one.
        const std::lock_guard lock(s_mutex);
        std::size_t& count = s_counts[&skin];
        first = count == 0;
        ++count;
        if (container != nullptr)
            s_shared[{&skin, container}] = tooltip;
    }
    if (first)
        skin.AddDisconnectCommand(new CForgetTooltips(skin));
}

std::size_t CContainerTooltips::CountWindows(const ISkinUI& skin)
{
    const std::lock_guard lock(s_mutex);
    const auto found = s_counts.find(&skin);
    return found != s_counts.end() ? found->second : 0;
}

void CContainerTooltips::Forget(const ISkinUI& skin)
{
    const std::lock_guard lock(s_mutex);
    s_counts.erase(&skin);
    // erase returns the following entry, which keeps the walk valid while entries are removed.
    for (auto entry = s_shared.begin(); entry != s_shared.end();)
        entry = entry->first.first == &skin ? s_shared.erase(entry) : std::next(entry);
}
} // namespace Orvik::AppEngine
