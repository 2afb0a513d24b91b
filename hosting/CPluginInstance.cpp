/*
 * Runs audio blocks through the guarded call and ends the holder's life together with the plug-in
 * it owns.
 */
#include "hosting/CPluginInstance.h"

#include "dsp/AudioStreamOperations.h"

#include <algorithm>

namespace Orvik::Audio::PluginHost
{
CPluginInstance::CPluginInstance(Plugin::IAudioPlugin* plugin, bool runningPlugin)
    : m_plugin(plugin), m_runningPlugin(runningPlugin)
{
}

CPluginInstance::~CPluginInstance()
{
    delete m_plugin;
}

bool CPluginInstance::Process(const DSP::ProcessContext& block)
{
    const auto silence = [&]
    {
        if (block.outputs == nullptr)
        {
            return;
        }
        for (int i = 0; i < block.outputs->GetCount(); ++i)
        {
            if (DSP::IAudioStream* output = block.outputs->GetAt(i))
            {
                DSP::SilenceAudioStream(*output, std::max(block.samples, 0));
            }
        }
    };
    silence();
    if (Call([&](Plugin::IAudioPlugin& plugin) { plugin.GetProcessor().Process(block); }))
    {
        return true;
    }
    // A processor that threw may have left part of a block behind, so the outputs are cleared a
    // second time.
    silence();
    return false;
}

void CPluginInstance::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes other holders' earlier writes visible before the delete.
    if (m_count.fetch_sub(1, std::memory_order_acq_rel) == 1)
    {
        delete this;
    }
}
} // namespace Orvik::Audio::PluginHost
