#pragma once

namespace Orvik::Audio::VSTHost
{
// Registers the VST 2 plug-in value and its file loader in the class
// registry.
void RegisterVSTHostClasses();
} // namespace Orvik::Audio::VSTHost
