#pragma once

#include "hosting/TRelocationCache.h"

namespace Orvik::Audio::PluginHost
{
using CPluginRelocationCache = TRelocationCache<64>;

// The process's relocations of VST 2 modules, created on first use.
CPluginRelocationCache& GetVSTRelocationCache();
// The process's relocations of VST 3 modules, independent of the VST 2 ones.
CPluginRelocationCache& GetVST3RelocationCache();
} // namespace Orvik::Audio::PluginHost
