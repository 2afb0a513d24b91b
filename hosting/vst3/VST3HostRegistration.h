#pragma once

namespace Orvik::Audio::VST3Host
{
// Registers the VST 3 plug-in value and its file loader in the class
// registry.
void RegisterVST3HostClasses();
} // namespace Orvik::Audio::VST3Host
