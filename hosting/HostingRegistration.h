#pragma once

namespace Orvik::Audio::PluginHost
{
// Registers the storable classes of the plug-in hosting (the built-in
// plug-in value) in the class registry.
void RegisterHostingClasses();
} // namespace Orvik::Audio::PluginHost
