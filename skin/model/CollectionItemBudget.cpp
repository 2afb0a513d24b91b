#include "skin/model/CollectionItemBudget.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace Orvik::AppEngine
{
namespace
{
// Items alive per top-level model; an entry goes when its count drops to 0,
// so a model address reused later starts afresh.
std::mutex g_mutex;
std::map<const ISkinModel*, int> g_items;
} // namespace

int ReserveCollectionItems(const ISkinModel* model, int wanted)
{
    if (wanted <= 0)
    {
        return 0;
    }
    std::lock_guard lock(g_mutex);
    int& used = g_items[model];
    const int granted = std::min(wanted, kMaxItemsPerModel - used);
    used += granted;
    if (used == 0)
    {
        g_items.erase(model);
    }
    return granted;
}

void ReleaseCollectionItems(const ISkinModel* model, int count)
{
    if (count <= 0)
    {
        return;
    }
    std::lock_guard lock(g_mutex);
    const auto found = g_items.find(model);
    if (found == g_items.end())
    {
        return;
    }
    found->second -= count;
    if (found->second <= 0)
    {
        g_items.erase(found);
    }
}
} // namespace Orvik::AppEngine
