#include "skin/ui/UIElementRegistrations.h"

namespace Orvik::AppEngine
{
void RegisterUIElements(CSkinUITagTable&) {}
} // namespace Orvik::AppEngine
