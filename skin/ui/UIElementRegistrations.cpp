#include "skin/ui/UIElementRegistrations.h"

#include "skin/ui/FontElements.h"
#include "skin/ui/ImageElements.h"
#include "skin/ui/SubSkinElements.h"

namespace Orvik::AppEngine
{
void RegisterUIElements(CSkinUITagTable& table)
{
    RegisterFontElements(table);
    RegisterImageElements(table);
    RegisterSubSkinElements(table);
}
} // namespace Orvik::AppEngine
