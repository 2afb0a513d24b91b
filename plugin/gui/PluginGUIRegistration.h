#pragma once

namespace Orvik::Audio::Plugin
{
// Registers what the plug-in's skin objects add to the class registry and to
// the plug-in. The module's initialiser calls it once, after the skin
// libraries' registrations.
void RegisterPluginGUIClasses();
} // namespace Orvik::Audio::Plugin
