/*
 * Keeps one function-local static manager, so concurrent first calls still construct it once.
 */
#include "gui/SharedResourcesManager.h"

#include "gui/CResourcesManager.h"

namespace Orvik::GUI
{
IResourcesManager& GetSharedResourcesManager()
{
    static CResourcesManager manager;
    return manager;
}
} // namespace Orvik::GUI
