#pragma once

namespace Orvik::DataModel
{
// Registers the data model's classes in the class registry, each under the
// interface it is created as. The module's initialiser calls it once, after
// the math library's registrations, before any other framework thread exists.
void RegisterDataModelClasses();
} // namespace Orvik::DataModel
