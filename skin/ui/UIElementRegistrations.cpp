#include "skin/ui/UIElementRegistrations.h"

#include "skin/ui/FontElements.h"
#include "skin/ui/ImageElements.h"

namespace Orvik::AppEngine
{
void RegisterUIElements(CSkinUITagTable& table)
{
    RegisterFontElements(table);
    RegisterImageElements(table);
}
} // namespace Orvik::AppEngine
