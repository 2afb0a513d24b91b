#include "skin/ui/UIElementRegistrations.h"

#include "skin/ui/CollectionElements.h"
#include "skin/ui/SubSkinElements.h"

namespace Orvik::AppEngine
{
void RegisterUIElements(CSkinUITagTable& table)
{
    RegisterSubSkinElements(table);
    RegisterCollectionElements(table);
}
} // namespace Orvik::AppEngine
