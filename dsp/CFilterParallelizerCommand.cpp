/*
 * Runs one parallel branch for one block: it maps the parent's inputs onto the member's, points
 * the member's outputs at the shared scratch streams, runs it, then delays the result in place.
 * Prepare has to come first, because Execute caps the delay at what was set up there. The caller
 * fills in compensation, silent and context before Execute, and reads produced and GetOutputs
 * afterwards, before another branch overwrites the scratch streams.
 */
#include "dsp/CFilterParallelizer.h"

#include <algorithm>

namespace Orvik::Audio::DSP
{
namespace
{
int InputCount(const IFilter* filter)
{
    return filter != nullptr ? filter->GetCurrentIOConfiguration().GetInputs().GetCount() : 0;
}

int OutputCount(const IFilter* filter)
{
    return filter != nullptr ? filter->GetCurrentIOConfiguration().GetOutputs().GetCount() : 0;
}
} // namespace

CFilterParallelizer::CFilterProcessCommand::CFilterProcessCommand(
    CFilterItem& item, CFilterPropertiesVariations& variationsTarget, CDynamicAudioStreams& scratch)
    : m_item(&item), m_variationsTarget(&variationsTarget), m_scratch(&scratch)
{
    const IFilter* member = item.GetFilter();
    // Sized here from the process info; Prepare replaces this with the counts of the current
    // configuration. A null member gets no entries.
    m_inputMapper.GetEntries().SetCount(member != nullptr ? member->GetProcessInfo().GetInputs().GetCount()
                                                          : 0);
    m_outputMapper.GetEntries().SetSize(
        member != nullptr ? member->GetProcessInfo().GetOutputs().GetCount() : 0, false);
}

void CFilterParallelizer::CFilterProcessCommand::Prepare(int maxDelay, int channels)
{
    m_delayLines.Prepare(maxDelay, channels);
    const IFilter* member = m_item->GetFilter();
    // Blocks then only rewrite entries within what the member needs now.
    m_inputMapper.GetEntries().SetCount(InputCount(member));
    m_outputMapper.GetEntries().SetSize(OutputCount(member), false);
}

void CFilterParallelizer::CFilterProcessCommand::MapInputs(const ProcessContext& parent, int count)
{
    m_inputMapper.GetEntries().SetCount(count);
    // Without parent inputs the entries are not rewritten; Execute then hands the member null
    // inputs, so they go unread.
    if (parent.inputs == nullptr)
    {
        return;
    }
    // With 4 member inputs and 2 parent inputs, entries 0 and 1 read the parent, entries 2 and 3
    // read silence.
    const int shared = std::min(count, parent.inputs->GetCount());
    m_silentInputs.SetCount(count);
    m_silentInputs.GetStream().length = parent.samples;
    for (int i = 0; i < count; ++i)
    {
        m_inputMapper.GetEntries()[i] =
            i < shared ? InputMapper::Entry{parent.inputs, i} : InputMapper::Entry{&m_silentInputs, i};
    }
}

void CFilterParallelizer::CFilterProcessCommand::MapOutputs(int count, int samples)
{
    m_outputMapper.GetEntries().SetSize(count, false);
    for (int i = 0; i < count; ++i)
    {
        m_outputMapper.GetEntries().GetData()[i] = CAudioStreamsMapper::CDataMapItem{m_scratch, i};
        m_scratch->GetElements().GetData()[i].SetLength(samples);
    }
}

void CFilterParallelizer::CFilterProcessCommand::Execute()
{
    if (context == nullptr)
    {
        return;
    }
    const ProcessContext& parent = *context;
    IFilter* member = m_item->GetFilter();
    MapInputs(parent, InputCount(member));
    // The scratch set holds as many streams as the widest member.
    MapOutputs(std::min(OutputCount(member), m_scratch->GetCount()), parent.samples);

    // The lines were sized at set-up for the largest branch latency; a delay
    // beyond that is capped rather than grown on the processing thread.
    const int latency = member != nullptr ? member->GetLatency() : 0;
    // With compensation 64, a branch of latency 48 waits 16 samples; one whose latency exceeds the
    // compensation gets 0 instead of a negative delay.
    const int delay = std::clamp(compensation - latency, 0, m_delayLines.GetMaxDelay());
    for (int i = 0; i < m_delayLines.GetChannelCount(); ++i)
    {
        m_delayLines.SetChannelDelay(i, delay);
    }

    ProcessContext branch = parent;
    branch.inputs = !silent && parent.inputs != nullptr ? &m_inputMapper : nullptr;
    branch.outputs = &m_outputMapper;
    branch.variations = nullptr;
    if (parent.variations != nullptr && m_item->SplitVariations(*parent.variations, *m_variationsTarget))
    {
        branch.variations = m_variationsTarget;
    }
    if (branch.inputs != nullptr)
    {
        m_item->ProcessItem(branch);
        produced = true;
    }
    else
    {
        produced = m_item->ProcessItemSilence(branch);
    }
    if (parent.variations != nullptr)
    {
        // Has to follow the member's run, which can read this target through branch.variations. It
        // also runs when the split returned false.
        m_variationsTarget->ReleaseValues();
    }

    if (produced)
    {
        m_delayLines.Process(&m_outputMapper, &m_outputMapper, parent.samples);
    }
    else
    {
        // A branch without new output still passes through its delay lines, and their answer
        // decides whether the block counts as produced.
        produced = m_delayLines.ProcessSilent(&m_outputMapper, parent.samples);
    }
}
} // namespace Orvik::Audio::DSP
