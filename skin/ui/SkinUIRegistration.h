#pragma once

namespace Orvik::AppEngine
{
// Registers the skin UI's classes in the class registry: the sub-skin's
// stored state as a custom-property value.
void RegisterSkinUIClasses();
} // namespace Orvik::AppEngine
