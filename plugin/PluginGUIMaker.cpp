/*
 * Keeps the installed GUI maker in one atomic pointer; installing another replaces it for later
 * calls.
 */
#include "plugin/IPluginGUI.h"

#include <atomic>

namespace Orvik::Audio::Plugin
{
namespace
{
std::atomic<PluginGUIMaker> g_guiMaker{nullptr};
}

void SetPluginGUIMaker(PluginGUIMaker maker)
{
    g_guiMaker.store(maker);
}

IPluginGUI* MakePluginGUI()
{
    // One load, so the pointer tested is the pointer called.
    const PluginGUIMaker maker = g_guiMaker.load();
    return maker != nullptr ? maker() : nullptr;
}
} // namespace Orvik::Audio::Plugin
