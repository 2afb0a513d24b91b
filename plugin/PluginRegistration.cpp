#include "plugin/PluginRegistration.h"

namespace Orvik::Audio::Plugin
{
void RegisterPluginClasses()
{
}
} // namespace Orvik::Audio::Plugin
