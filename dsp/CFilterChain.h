#pragma once

#include "dsp/CAggregateFilter.h"
#include "dsp/CAudioStreamsMapper.h"
#include "dsp/CDynamicAudioStreams.h"

#include "foundation/containers/TConstVectorMapper.h"

#include <vector>

namespace Orvik::Audio::DSP
{
// Runs its members one after another on the same block: the first reads the
// chain's inputs, every later one works in place on what its predecessor
// wrote. Channels a member does not write pass through it; channels beyond
// the chain's outputs (a side chain) travel between members in pool
// streams. Silent input is skipped while no member has anything left to
// produce. Latencies add up; tails add up along the members with outputs.
class CFilterChain : public CAggregateFilter
{
public:
    explicit CFilterChain(int count);
    // The aggregate's deep copy and the pool with its samples; the maps are
    // filled by the next block.
    CFilterChain(const CFilterChain& other);
    CFilterChain& operator=(const CFilterChain&) = delete;

    IFilter* Clone() const override { return new CFilterChain(*this); }
    // The number of output channels the member writes; the rest pass through.
    virtual int GetItemOutputChannels(int item) const;

    void Setup(double sampleRate, const ProcessingSetup& setup) override;
    int GetTailSize() const override;
    int GetLatency() const override;
    void Process(const ProcessContext& context) override;
    bool ProcessSilence(const ProcessContext& context) override;

protected:
    struct ChannelCounts
    {
        int inputs = 0;
        int outputs = 0;
    };

    // Runs the members of a block from member i on, member i reading the
    // side (inputs, inputCount) (the chain's inputs for member 0, else its
    // outputs) and the rest in place on the chain's first outputCount
    // outputs; returns the index of the next member to run. The chain runs
    // member i alone.
    virtual int ProcessItems(int i, const ProcessContext& context,
                             const Containers::IConstVector<IAudioStream>* inputs, int inputCount,
                             int outputCount);
    // The member's block changes in the scratch variations, or null.
    const IConstFilterPropertiesVariations* SplitChanges(CFilterItem& item, const ProcessContext& context);
    // RunItem with the changes SplitChanges gave.
    void RunSplitItem(int i, const IConstFilterPropertiesVariations* changes, const ProcessContext& context,
                      const Containers::IConstVector<IAudioStream>* inputs, int inputCount, int outputCount);
    // Member i's channels: from the last Setup, or looked up for a member
    // added since.
    ChannelCounts GetItemChannels(int i) const;
    // The channels travelling between the members, side chain included.
    int GetChannelCount() const { return m_channelCount; }

private:
    using InputMapper = Containers::TConstVectorMapper<IAudioStream>;

    // Channel j of a side whose first `count` channels are those of list;
    // the rest are pool streams. Null when the list is missing.
    const IAudioStream* Channel(const Containers::IConstVector<IAudioStream>* list, int count, int j) const;
    IAudioStream* OutputChannel(Containers::IVector<IAudioStream>* list, int count, int j);
    void MapInputs(const Containers::IConstVector<IAudioStream>* list, int count, int entries);
    void MapOutputs(Containers::IVector<IAudioStream>* list, int count, int entries);
    void PreparePool(int samples);
    // Runs item i with its inputs read from the side (list, count), writing
    // the chain's outputs, the first outputCount of them given; then passes
    // the channels it does not write through.
    void RunItem(int i, const ProcessContext& context, const Containers::IConstVector<IAudioStream>* inputs,
                 int inputCount, int outputCount);
    void SilenceUnwritten(int from, const ProcessContext& context, int outputCount);

    CDynamicAudioStreams m_pool;
    InputMapper m_inputMap;
    CAudioStreamsMapper m_outputMap;
    int m_channelCount = 0;
    // The members' channels, fixed by Setup: the blocks do not look them up
    // through the configurations.
    std::vector<ChannelCounts> m_itemChannels;
};
} // namespace Orvik::Audio::DSP
