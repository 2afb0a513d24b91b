#pragma once

#include "filters/convolution/CRealTimeScope.h"
#include "filters/tests/ParamSnapshots.h"

#include "dsp/CAudioData.h"
#include "dsp/CAudioDataPropertyValue.h"
#include "dsp/IFilter.h"
#include "dsp/tests/StreamBuffers.h"

#include "foundation/core/MTRefCountItem.h"
#include "foundation/core/OwnedPtr.h"

#include <chrono>
#include <thread>
#include <vector>

namespace Orvik::Audio::DSP::Testing
{
// Audio data whose destruction inside an audio block is counted.
class CCheckedAudioData : public CAudioData
{
public:
    ~CCheckedAudioData() override { Filters::CRealTimeScope::CheckDestruction(); }
};

// Audio data at the rate with one vector per channel.
inline CAudioData* MakeAudioData(const std::vector<std::vector<float>>& channels, double rate)
{
    auto* data = new CCheckedAudioData();
    data->SetSampleRate(rate);
    const std::size_t frames = channels.empty() ? 0 : channels[0].size();
    data->AllocateSeparateChannels(static_cast<int>(channels.size()), frames);
    for (std::size_t c = 0; c < channels.size(); ++c)
    {
        std::copy(channels[c].begin(), channels[c].end(), data->GetChannel(static_cast<int>(c)).samples);
    }
    return data;
}

// A filter with an audio-data custom property 0, driven as the plug-in core
// does: parameter values and the property through snapshots.
class CAudioDataRig
{
public:
    explicit CAudioDataRig(IFilter& filter) : filter(filter), snapshots(filter) {}

    // Stores the audio data as property 0 of the next snapshot and flags it.
    void WriteAudio(CAudioData* data)
    {
        using Holder = Core::MTRefCountItem<const DataModel::Objects::IDynamicPropertyValue&,
                                            Core::OwnedPtr<DataModel::Objects::IDynamicPropertyValue>>;
        auto* holder = new Holder(new CAudioDataPropertyValue(data, false));
        CFilterProperties& next = snapshots.variations.GetNextProperties();
        next.GetCustomProperties().SetAt(0, *holder);
        holder->Release();
        next.GetDirtyFlags(kFilterCustomProperties).GetAt(0)->SetDirty();
    }

    // Gives the filter the audio data between blocks.
    void SetAudio(CAudioData* data)
    {
        WriteAudio(data);
        filter.SetInputProperties(*snapshots.variations.GetNext());
        snapshots.Commit();
    }

    // Runs the channels through the filter in blocks; the outputs.
    std::vector<std::vector<float>> Run(const std::vector<std::vector<float>>& input, int block,
                                        bool offline = false)
    {
        const auto channels = static_cast<int>(input.size());
        const auto total = static_cast<int>(input[0].size());
        std::vector<std::vector<float>> output(input.size(), std::vector<float>(input[0].size()));
        for (int offset = 0; offset < total; offset += block)
        {
            const int n = std::min(block, total - offset);
            CStreamBuffers in(channels, n);
            CStreamBuffers out(channels, n);
            for (int c = 0; c < channels; ++c)
            {
                std::copy_n(input[c].begin() + offset, n, in.Samples(c).begin());
            }
            ProcessContext context = Block(in, out, n);
            context.offline = offline;
            filter.Process(context);
            for (int c = 0; c < channels; ++c)
            {
                std::copy_n(out.Samples(c).begin(), n, output[c].begin() + offset);
            }
        }
        return output;
    }

    // Waits until a rebuild has published its curves (curve 1 flagged), then
    // clears the flags; false after ten seconds. A snapshot without changes
    // retries a hand-over that found the filter's input side busy.
    bool WaitForCurves()
    {
        CFilterProperties unchanged(snapshots.variations.GetCurrentProperties());
        unchanged.ClearDirty();
        // A watchdog far above any machine's pace ends the wait for a
        // rebuild that never comes.
        const auto watchdog = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < watchdog)
        {
            filter.SetInputProperties(unchanged);
            filter.UpdateOutputData();
            const auto& flags = filter.GetOutputCurvesDirty();
            if (flags.GetCount() > 1 && flags.GetAt(1)->IsDirty())
            {
                for (int f = 0; f < flags.GetCount(); ++f)
                {
                    const_cast<Core::IDirty*>(flags.GetAt(f))->ClearDirty();
                }
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    IFilter& filter;
    CParamSnapshots snapshots;
};
} // namespace Orvik::Audio::DSP::Testing
