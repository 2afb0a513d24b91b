/*
 * Holds two separate caches, each built at the first call of its function and kept until process
 * exit.
 */
#include "hosting/PluginRelocationCaches.h"

namespace Orvik::Audio::PluginHost
{
CPluginRelocationCache& GetVSTRelocationCache()
{
    static CPluginRelocationCache cache;
    return cache;
}

CPluginRelocationCache& GetVST3RelocationCache()
{
    static CPluginRelocationCache cache;
    return cache;
}
} // namespace Orvik::Audio::PluginHost
