#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <utility>

namespace Orvik::GUI::Widgets
{
class CTooltipBase;
}

namespace Orvik::AppEngine
{
class ISkinUI;

// The tooltip window that the light widgets of one native container share,
// per loaded skin, and the number of tooltip windows each skin made. A skin
// forgets its entries when it disconnects, before its tooltips go.
class CContainerTooltips
{
public:
    // At most this many tooltip windows per skin: a skin of thousands of
    // unshared tooltips would otherwise make as many native windows.
    static constexpr std::size_t kMaxWindows = 1000;

    static GUI::Widgets::CTooltipBase* Find(const ISkinUI& skin, const void* container);
    // Counts the skin's new window; a null container records no sharing.
    static void Add(ISkinUI& skin, const void* container, GUI::Widgets::CTooltipBase* tooltip);
    static std::size_t CountWindows(const ISkinUI& skin);
    static void Forget(const ISkinUI& skin);

private:
    using Key = std::pair<const ISkinUI*, const void*>;

    static std::mutex s_mutex;
    static std::map<Key, GUI::Widgets::CTooltipBase*> s_shared;
    static std::map<const ISkinUI*, std::size_t> s_counts;
};
} // namespace Orvik::AppEngine
