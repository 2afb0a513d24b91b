#pragma once

namespace Orvik::Math
{
// Registers the math library's classes in the class registry, each under the
// interface it is created as. The module's initialiser calls it once, after
// the foundation's registrations, before any other framework thread exists.
void RegisterMathClasses();
} // namespace Orvik::Math
