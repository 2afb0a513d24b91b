#pragma once

namespace Orvik::Audio::DSP::Filters
{
// Registers the filters' classes in the class registry. The module's
// initialiser calls it once, after the DSP framework's registrations.
void RegisterFilterClasses();
} // namespace Orvik::Audio::DSP::Filters
