#include "skin/app/SkinAppRegistration.h"

namespace Orvik::AppEngine
{
void RegisterSkinAppClasses()
{
}
} // namespace Orvik::AppEngine
