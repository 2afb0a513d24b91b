#include "plugin/gui/PluginGUIRegistration.h"

namespace Orvik::Audio::Plugin
{
void RegisterPluginGUIClasses()
{
}
} // namespace Orvik::Audio::Plugin
