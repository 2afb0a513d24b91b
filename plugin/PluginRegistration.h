#pragma once

namespace Orvik::Audio::Plugin
{
// Registers the plug-in's classes in the class registry. The module's
// initialiser calls it once, after the filters' registrations.
void RegisterPluginClasses();
} // namespace Orvik::Audio::Plugin
