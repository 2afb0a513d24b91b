#include "plugin/IAudioPluginModel.h"

#include <atomic>

namespace Orvik::Audio::Plugin
{
namespace
{
std::atomic<AudioPluginModelMaker> g_maker{nullptr};
}

void SetAudioPluginModelMaker(AudioPluginModelMaker maker)
{
    g_maker.store(maker);
}

IAudioPluginModel* MakeAudioPluginModel()
{
    const AudioPluginModelMaker maker = g_maker.load();
    return maker != nullptr ? maker() : nullptr;
}
} // namespace Orvik::Audio::Plugin
