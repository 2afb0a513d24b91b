#pragma once

#include <functional>

namespace Orvik::Audio::Plugin
{
class IPluginGUIConnections;

// Defines or replaces one variable of a parser.
using SetSkinVariable = std::function<void(const char* name, const char* value)>;

// The PLUGIN_* variables through which SKML text sees the plug-in before any
// object exists: its name and maker, its audio channel counts, the numbers
// of its inputs and outputs of each kind (0 for a kind it lacks), its format
// and whether it has a CPU meter, a transport and an I/O configuration
// choice. The name, version, maker and paths are left undefined when the
// plug-in offers no product description or data paths.
void DefinePluginSkinVariables(const IPluginGUIConnections& connections, const SetSkinVariable& setVariable);
} // namespace Orvik::Audio::Plugin
