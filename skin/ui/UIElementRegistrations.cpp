#include "skin/ui/UIElementRegistrations.h"

#include "skin/ui/CSkinUIFactoryButtons.h"
#include "skin/ui/CSkinUIFactoryKnobs.h"

namespace Orvik::AppEngine
{
void RegisterUIElements(CSkinUITagTable& table)
{
    RegisterKnobElements(table);
    RegisterButtonElements(table);
}
} // namespace Orvik::AppEngine
