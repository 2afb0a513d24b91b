#pragma once

namespace Orvik::Audio::DSP
{
// Registers the DSP framework's classes in the class registry, each under the
// interface it is created as. The module's initialiser calls it once, after
// the math library's registrations, before any other framework thread exists.
void RegisterDSPClasses();
} // namespace Orvik::Audio::DSP
