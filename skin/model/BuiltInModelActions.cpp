/*
 * Keeps the shared table as an immutable map behind a pointer and replaces the whole map on each
 * change. Adding and removing copy the current map, change the copy and publish it under the lock,
 * so readers can use the table they hold without locking.
 */
#include "skin/model/BuiltInModelActions.h"

#include "skin/model/CCustomActionFactoryMap.h"

#include <mutex>

namespace Orvik::AppEngine
{
namespace
{
struct CTable
{
    // Guards the pointer, not the map's contents, which do not change once published.
    std::mutex lock;
    std::shared_ptr<const CCustomActionFactoryMap> current =
        std::make_shared<const CCustomActionFactoryMap>();
};

CTable& Table()
{
    // Built on first use, so types can be registered during static initialisation in whatever
    // order the callers run.
    static CTable table;
    return table;
}
} // namespace

bool AddBuiltInModelActionPrototype(const char* name, ICustomActionFactory* prototype)
{
    CTable& table = Table();
    const std::lock_guard<std::mutex> guard(table.lock);
    auto next = std::make_shared<CCustomActionFactoryMap>(*table.current);
    // On failure the copy is thrown away and the published table stays as it was.
    if (!next->Add(name, prototype, true, nullptr))
    {
        return false;
    }
    table.current = std::move(next);
    return true;
}

bool RemoveBuiltInModelActionPrototype(const char* name)
{
    CTable& table = Table();
    const std::lock_guard<std::mutex> guard(table.lock);
    auto next = std::make_shared<CCustomActionFactoryMap>(*table.current);
    if (!next->Remove(name))
    {
        return false;
    }
    table.current = std::move(next);
    return true;
}

std::shared_ptr<const CCustomActionFactoryMap> GetBuiltInModelActionTypes()
{
    CTable& table = Table();
    const std::lock_guard<std::mutex> guard(table.lock);
    // The returned pointer shares ownership, so a caller's table outlives later changes.
    return table.current;
}
} // namespace Orvik::AppEngine
