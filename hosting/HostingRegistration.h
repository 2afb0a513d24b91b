#pragma once

namespace Orvik::Audio::PluginHost
{
// Registers the storable classes of the plug-in hosting (the built-in
// plug-in value, the parameter mapping table) in the class registry, and the
// skin action types of the hosting in the table the GUI controllers offer.
void RegisterHostingClasses();
} // namespace Orvik::Audio::PluginHost
