#include "skin/ui/UIElementRegistrations.h"

#include "skin/ui/CSkinUIFactoryKnobs.h"

namespace Orvik::AppEngine
{
void RegisterUIElements(CSkinUITagTable& table)
{
    RegisterKnobElements(table);
}
} // namespace Orvik::AppEngine
