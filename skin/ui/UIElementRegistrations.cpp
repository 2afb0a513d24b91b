#include "skin/ui/UIElementRegistrations.h"

#include "skin/ui/FontElements.h"

namespace Orvik::AppEngine
{
void RegisterUIElements(CSkinUITagTable& table)
{
    RegisterFontElements(table);
}
} // namespace Orvik::AppEngine
