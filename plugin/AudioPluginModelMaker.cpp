/*
 * Keeps one maker function in an atomic, so setting and calling may happen on different threads;
 * without a maker the model is null.
 */
#include "plugin/IAudioPluginModel.h"

#include <atomic>

namespace Orvik::Audio::Plugin
{
namespace
{
std::atomic<AudioPluginModelMaker> g_modelMaker{nullptr};
}

void SetAudioPluginModelMaker(AudioPluginModelMaker maker)
{
    g_modelMaker.store(maker);
}

IAudioPluginModel* MakeAudioPluginModel()
{
    const AudioPluginModelMaker maker = g_modelMaker.load();
    return maker != nullptr ? maker() : nullptr;
}
} // namespace Orvik::Audio::Plugin
