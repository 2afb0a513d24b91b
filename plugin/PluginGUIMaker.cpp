#include "plugin/IPluginGUI.h"

#include <atomic>

namespace Orvik::Audio::Plugin
{
namespace
{
std::atomic<PluginGUIMaker> g_maker{nullptr};
}

void SetPluginGUIMaker(PluginGUIMaker maker)
{
    g_maker.store(maker);
}

IPluginGUI* MakePluginGUI()
{
    const PluginGUIMaker maker = g_maker.load();
    return maker != nullptr ? maker() : nullptr;
}
} // namespace Orvik::Audio::Plugin
