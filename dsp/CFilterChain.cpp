/*
 * Leads a block through the members by pointing two channel maps at the right streams: the
 * caller's for a side's own channels, m_pool for those beyond. Setup must come first, since it
 * stores the members' channel counts and sizes the maps and the pool from the widest. Process then
 * takes members through ProcessItems, RunItem and RunSplitItem, while ProcessSilence keeps them on
 * their silent path until one with outputs sounds and gives the rest to RunItem. Maps, pool and
 * scratch variations serve one member at a time, so members run strictly in turn and the scratch
 * values are released after each.
 */
#include "dsp/CFilterChain.h"

#include "dsp/AudioStreamOperations.h"
#include "dsp/IConstFilterPropertiesVariations.h"

#include <algorithm>

namespace Orvik::Audio::DSP
{
namespace
{
int InputCount(const IIOConfiguration& configuration)
{
    return configuration.GetInputs().GetCount();
}
int OutputCount(const IIOConfiguration& configuration)
{
    return configuration.GetOutputs().GetCount();
}
} // namespace

CFilterChain::CFilterChain(int count) : CAggregateFilter(count) {}

// IFilter is a virtual base, so this most derived constructor initialises it itself. The two maps
// are left empty because their entries hold pointers to the other chain's pool and to its caller's
// streams.
CFilterChain::CFilterChain(const CFilterChain& other)
    : IFilter(), CAggregateFilter(other), m_pool(other.m_pool), m_channelCount(other.m_channelCount),
      m_itemChannels(other.m_itemChannels)
{
}

int CFilterChain::GetItemOutputChannels(int item) const
{
    // A member with 4 outputs counts as writing 2 when outputChannels is 2, and RunSplitItem then
    // starts its pass-through at channel 2.
    return std::min(GetItemChannels(item).outputs, outputChannels);
}

CFilterChain::ChannelCounts CFilterChain::GetItemChannels(int i) const
{
    if (i < static_cast<int>(m_itemChannels.size()))
    {
        return m_itemChannels[static_cast<std::size_t>(i)];
    }
    const IIOConfiguration& configuration = GetItemConfiguration(GetItem(i));
    return {InputCount(configuration), OutputCount(configuration)};
}

void CFilterChain::Setup(double rate, const ProcessingSetup& setup)
{
    CAggregateFilter::Setup(rate, setup);
    const int inputs = InputCount(GetCurrentIOConfiguration());
    const int outputs = OutputCount(GetCurrentIOConfiguration());
    m_itemChannels.clear();
    int widest = 0;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        const IIOConfiguration& configuration = GetItemConfiguration(GetItem(i));
        m_itemChannels.push_back({InputCount(configuration), OutputCount(configuration)});
        widest = std::max({widest, m_itemChannels.back().inputs, m_itemChannels.back().outputs});
    }
    m_channelCount = std::max({widest, inputs, outputs});
    m_inputMap.GetEntries().SetCount(m_channelCount);
    m_outputMap.GetEntries().SetSize(m_channelCount, false);
    // The side with fewer channels of its own needs the most pool streams. With 4 inputs, 2
    // outputs and no wider member this gives 4 - 2 = 2, and output channels 2 and 3 live in pool
    // streams 0 and 1.
    m_pool.GetElements().SetSize(std::max(m_channelCount - std::min(inputs, outputs), 0), true);
    // A negative block size means the length is not known yet; PreparePool sets the real one for
    // each block.
    const int length = setup.maxBlockSize < 0 ? 256 : setup.maxBlockSize;
    for (int p = 0; p < m_pool.GetCount(); ++p)
    {
        m_pool.GetElements().GetData()[p].SetLength(length);
    }
    processed = false;
}

int CFilterChain::GetTailSize() const
{
    int accumulated = 0;
    int result = 0;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        const IFilter* member = GetItem(i).GetFilter();
        const int tail = member->GetTailSize();
        // A negative tail has no finite length to add, so it decides the result for the whole
        // chain.
        if (tail < 0)
        {
            return -1;
        }
        result = std::max(result, accumulated + tail);
        // A member without outputs cannot feed its tail to its successors, so it counts for itself
        // alone. Tails of 100 with outputs, 50 without and 30 with give 100, 150 and 130, hence
        // 150.
        if (OutputCount(member->GetCurrentIOConfiguration()) > 0)
        {
            accumulated += tail;
        }
    }
    return result;
}

int CFilterChain::GetLatency() const
{
    int latency = 0;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        latency += GetItem(i).GetFilter()->GetLatency();
    }
    return latency;
}

// With count 2, channel 3 is pool stream 1. Null means that the caller's list is absent or shorter
// than count, and callers must check for it.
const IAudioStream* CFilterChain::Channel(const Containers::IConstVector<IAudioStream>* list, int count,
                                          int j) const
{
    if (j >= count)
    {
        return m_pool.GetAt(j - count);
    }
    return list != nullptr && j < list->GetCount() ? list->GetAt(j) : nullptr;
}

IAudioStream* CFilterChain::OutputChannel(Containers::IVector<IAudioStream>* list, int count, int j)
{
    if (j >= count)
    {
        return m_pool.GetAt(j - count);
    }
    return list != nullptr && j < list->GetCount() ? list->GetAt(j) : nullptr;
}

// Entries are (list, index) pairs, so a member reads the source streams directly and no samples
// are copied.
void CFilterChain::MapInputs(const Containers::IConstVector<IAudioStream>* list, int count, int entries)
{
    m_inputMap.GetEntries().SetCount(entries);
    for (int j = 0; j < entries; ++j)
    {
        m_inputMap.GetEntries()[j] =
            j < count ? InputMapper::Entry{list, j} : InputMapper::Entry{&m_pool, j - count};
    }
}

void CFilterChain::MapOutputs(Containers::IVector<IAudioStream>* list, int count, int entries)
{
    m_outputMap.GetEntries().SetSize(entries, false);
    for (int j = 0; j < entries; ++j)
    {
        m_outputMap.GetEntries().GetData()[j] = j < count
                                                    ? CAudioStreamsMapper::CDataMapItem{list, j}
                                                    : CAudioStreamsMapper::CDataMapItem{&m_pool, j - count};
    }
}

void CFilterChain::PreparePool(int samples)
{
    for (int p = 0; p < m_pool.GetCount(); ++p)
    {
        CDynamicAudioStream& stream = m_pool.GetElements().GetData()[p];
        stream.SetLength(samples);
        // Clearing keeps the previous block's side chain out of this one, and gives silence to a
        // member that reads more channels than the chain has inputs.
        SilenceAudioStream(stream, samples);
    }
}

const IConstFilterPropertiesVariations* CFilterChain::SplitChanges(CFilterItem& item,
                                                                   const ProcessContext& context)
{
    // The result points into the one scratch object, so it has to be used and released before the
    // next member is split.
    if (context.variations != nullptr && item.SplitVariations(*context.variations, GetScratchVariations()))
    {
        return &GetScratchVariations();
    }
    return nullptr;
}

void CFilterChain::RunItem(int i, const ProcessContext& context,
                           const Containers::IConstVector<IAudioStream>* inputs, int inputCount,
                           int outputCount)
{
    RunSplitItem(i, SplitChanges(GetItem(i), context), context, inputs, inputCount, outputCount);
}

void CFilterChain::RunSplitItem(int i, const IConstFilterPropertiesVariations* changes,
                                const ProcessContext& context,
                                const Containers::IConstVector<IAudioStream>* inputs, int inputCount,
                                int outputCount)
{
    CFilterItem& item = GetItem(i);
    ProcessContext memberContext = context;
    memberContext.variations = changes;
    if (m_channelCount != 0)
    {
        const ChannelCounts member = GetItemChannels(i);
        MapInputs(inputs, inputCount, member.inputs);
        MapOutputs(context.outputs, outputCount, member.outputs);
        memberContext.inputs = &m_inputMap;
        memberContext.outputs = &m_outputMap;
    }
    else
    {
        // Without any audio channels there is nothing to map, and the context's outputs stand in
        // for both sides.
        memberContext.inputs = context.outputs;
    }
    item.ProcessItem(memberContext);
    // Released even if the split gave no changes, because the test is on the block's variations
    // and not on the member's.
    if (context.variations != nullptr)
    {
        GetScratchVariations().ReleaseValues();
    }
    if (m_channelCount == 0)
    {
        return;
    }
    // Must follow the member's run, or in-place inputs could be overwritten too early. After
    // member 0 with 2 outputs in a chain of 4 inputs and 2 outputs, inputs 2 and 3 are copied to
    // pool streams 0 and 1, where the next member finds them. For later members source and target
    // are the same stream.
    for (int k = GetItemOutputChannels(i); k < m_channelCount; ++k)
    {
        IAudioStream* output = OutputChannel(context.outputs, outputCount, k);
        if (output == nullptr)
        {
            continue;
        }
        const IAudioStream* input = Channel(inputs, inputCount, k);
        if (input != nullptr)
        {
            CopyAudioStream(*input, *output, context.samples);
        }
        else
        {
            SilenceAudioStream(*output, context.samples);
        }
    }
}

void CFilterChain::Process(const ProcessContext& context)
{
    PreparePool(context.samples);
    const int inputCount = InputCount(GetCurrentIOConfiguration());
    const int outputCount = OutputCount(GetCurrentIOConfiguration());
    // The index comes from ProcessItems, so an override can run several members in one call. It
    // must return more than i, or this loop would not end.
    for (int i = 0; i < GetItemCount();)
    {
        i = i == 0 ? ProcessItems(0, context, context.inputs, inputCount, outputCount)
                   : ProcessItems(i, context, context.outputs, outputCount, outputCount);
    }
    processed = true;
}

int CFilterChain::ProcessItems(int i, const ProcessContext& context,
                               const Containers::IConstVector<IAudioStream>* inputs, int inputCount,
                               int outputCount)
{
    RunItem(i, context, inputs, inputCount, outputCount);
    return i + 1;
}

void CFilterChain::SilenceUnwritten(int from, const ProcessContext& context, int outputCount)
{
    for (int k = from; k < m_channelCount; ++k)
    {
        IAudioStream* output = OutputChannel(context.outputs, outputCount, k);
        if (output != nullptr)
        {
            SilenceAudioStream(*output, context.samples);
        }
    }
}

bool CFilterChain::ProcessSilence(const ProcessContext& context)
{
    if (!NeedsProcessing(context))
    {
        // Skipped audio must not lose property changes: both ends of the block are applied in
        // order, which leaves the later values in force.
        if (context.variations != nullptr)
        {
            SetInputProperties(*context.variations->GetCurrent());
            SetInputProperties(*context.variations->GetNext());
        }
        if (context.outputs != nullptr)
        {
            SilenceAudioStreams(*context.outputs, context.samples);
        }
        return processed;
    }
    PreparePool(context.samples);
    const int outputCount = OutputCount(GetCurrentIOConfiguration());
    processed = false;
    int next = 0;
    // Members run on silence until one with outputs sounds. If member 1 of 3 does, members 0 and 1
    // were run here and member 2 is left for the loop below.
    while (next < GetItemCount())
    {
        CFilterItem& item = GetItem(next);
        ProcessContext memberContext = context;
        memberContext.variations = SplitChanges(item, context);
        const int outs = GetItemChannels(next).outputs;
        if (m_channelCount != 0)
        {
            MapOutputs(context.outputs, outputCount, outs);
            memberContext.outputs = &m_outputMap;
        }
        const bool sounded = item.ProcessItemSilence(memberContext);
        if (context.variations != nullptr)
        {
            GetScratchVariations().ReleaseValues();
        }
        // There is no input to pass through on a silent block, so the channels member 0 leaves
        // alone are cleared of whatever the caller's streams held. Later members then find silence
        // in them.
        if (next == 0)
        {
            SilenceUnwritten(GetItemOutputChannels(0), context, outputCount);
        }
        ++next;
        if (sounded)
        {
            processed = true;
            // Sound from a member without outputs counts for the return value but reaches no
            // successor, so the next member still gets a silent block.
            if (outs > 0)
            {
                break;
            }
        }
    }
    // From here the outputs carry signal, so members need a normal run in place.
    for (; next < GetItemCount(); ++next)
    {
        RunItem(next, context, context.outputs, outputCount, outputCount);
    }
    return processed;
}
} // namespace Orvik::Audio::DSP
