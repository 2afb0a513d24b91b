#pragma once

namespace Orvik::Runtime
{
// Registers the foundation's classes in the class registry. The module's
// initialiser calls it once, first among the subsystems' registration
// functions, before any other framework thread exists.
void RegisterFoundationClasses();
} // namespace Orvik::Runtime
