#include "skin/ui/UIElementRegistrations.h"

#include "skin/ui/SubSkinElements.h"

namespace Orvik::AppEngine
{
void RegisterUIElements(CSkinUITagTable& table)
{
    RegisterSubSkinElements(table);
}
} // namespace Orvik::AppEngine
