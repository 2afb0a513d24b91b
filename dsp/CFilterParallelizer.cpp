/*
 * Gives the same block to each branch and gathers the results in m_sum, either by plain addition
 * or through a summing filter that is run once per branch. Setup has to come first: it builds one
 * command per branch and sizes the streams and delays. RunBlock serves both Process and
 * ProcessSilence; it hands the block to the commands, then executes and sums them in index order.
 * The commands created here share m_branchOutputs, so a branch must be summed before the next one
 * executes. The caller's outputs are written last, from m_sum.
 */
#include "dsp/CFilterParallelizer.h"

#include "dsp/AudioStreamOperations.h"
#include "dsp/IConstFilterPropertiesVariations.h"

#include <algorithm>

namespace Orvik::Audio::DSP
{
namespace
{
int InputsOf(const IIOConfiguration& configuration)
{
    return configuration.GetInputs().GetCount();
}

int OutputsOf(const IIOConfiguration& configuration)
{
    return configuration.GetOutputs().GetCount();
}

// Setup calls this with the largest block length, so that SetStreamsLength only has to adjust
// lengths within a block.
void SizeStreams(CDynamicAudioStreams& streams, int count, int length)
{
    streams.GetElements().SetSize(count, true);
    for (int i = 0; i < count; ++i)
    {
        streams.GetElements().GetData()[i].SetLength(length);
    }
}

void SetStreamsLength(CDynamicAudioStreams& streams, int samples)
{
    for (int i = 0; i < streams.GetCount(); ++i)
    {
        streams.GetElements().GetData()[i].SetLength(samples);
    }
}
} // namespace

CFilterParallelizer::CFilterParallelizer(int count) : CAggregateFilter(count) {}

// The commands are not copied: they are tied to the other object's items and deleted by their
// owner, so shared pointers would be deleted twice. The copy starts without any and needs Setup
// before it can run a branch.
CFilterParallelizer::CFilterParallelizer(const CFilterParallelizer& other)
    : IFilter(), CAggregateFilter(other), m_summingIndex(other.m_summingIndex)
{
}

CFilterParallelizer::~CFilterParallelizer()
{
    DeleteCommands();
}

void CFilterParallelizer::DeleteCommands()
{
    for (CFilterProcessCommand* command : m_commands)
    {
        // The summing filter's slot is null, which delete accepts.
        delete command;
    }
    m_commands.clear();
}

// The summing filter is stored as an ordinary member and told apart by its index alone. A failed
// add keeps the previous one; a successful second call turns the earlier summing filter into a
// branch.
int CFilterParallelizer::SetSummingFilter(IFilter* filter, bool owned)
{
    const int index = AddFilter(filter, owned);
    if (index >= 0)
    {
        m_summingIndex = index;
    }
    return index;
}

bool CFilterParallelizer::IsEmptyContext(const ProcessContext& context)
{
    // The sample count must be exactly -1, so a block of 0 samples with null pointers is not
    // empty.
    return context.samples == -1 && context.inputs == nullptr && context.outputs == nullptr &&
           context.variations == nullptr && context.midiInput == nullptr && context.midiOutput == nullptr &&
           context.transport == nullptr;
}

bool CFilterParallelizer::IsBranch(int index) const
{
    return index != m_summingIndex;
}

IFilter* CFilterParallelizer::GetSummingFilter() const
{
    // A negative or outdated index means there is no summing filter, and RunBlock then adds the
    // branches directly.
    if (m_summingIndex < 0 || m_summingIndex >= GetItemCount())
    {
        return nullptr;
    }
    return GetItem(m_summingIndex).GetFilter();
}

int CFilterParallelizer::GetBranchLatency() const
{
    int latency = 0;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        const IFilter* member = GetItem(i).GetFilter();
        if (IsBranch(i) && member != nullptr)
        {
            // Branches run side by side, so the slowest one counts: latencies of 64, 0 and 16 give
            // 64.
            latency = std::max(latency, member->GetLatency());
        }
    }
    return latency;
}

int CFilterParallelizer::GetLatency() const
{
    const IFilter* summing = GetSummingFilter();
    // The summing filter comes after the branches, so its latency is added: 64 for the branches
    // and 32 for the filter make 96.
    return GetBranchLatency() + (summing != nullptr ? summing->GetLatency() : 0);
}

int CFilterParallelizer::GetTailSize() const
{
    int tail = 0;
    for (int i = 0; i < GetItemCount(); ++i)
    {
        const IFilter* member = GetItem(i).GetFilter();
        if (!IsBranch(i) || member == nullptr)
        {
            continue;
        }
        const int branch = member->GetTailSize();
        if (branch < 0)
        {
            return -1;
        }
        // Parallel tails overlap and the longest wins, while the summing filter's tail follows it.
        // Branch tails of 300 and 500 with a summing tail of 200 give 700; a negative tail
        // anywhere in that sum gives -1.
        tail = std::max(tail, branch);
    }
    const IFilter* summing = GetSummingFilter();
    if (tail > 0 && summing != nullptr)
    {
        const int summingTail = summing->GetTailSize();
        return summingTail < 0 ? -1 : tail + summingTail;
    }
    return tail;
}

bool CFilterParallelizer::IsBranchActive(int index) const
{
    const CFilterBypassManager* manager = GetItem(index).bypassManager.get();
    // A member without a bypass manager cannot be bypassed, so it counts as active.
    return manager == nullptr || !manager->IsIdle();
}

CFilterParallelizer::CFilterProcessCommand* CFilterParallelizer::CreateProcessCommand(int index)
{
    // The caller owns the command and frees it through DeleteCommands.
    return new CFilterProcessCommand(GetItem(index), GetScratchVariations(), m_branchOutputs);
}

void CFilterParallelizer::Setup(double rate, const ProcessingSetup& setup)
{
    // The members must be set up before their channel counts and latencies are read below.
    CAggregateFilter::Setup(rate, setup);
    const int outputs = OutputsOf(GetCurrentIOConfiguration());
    m_maxChannels = std::max(InputsOf(GetCurrentIOConfiguration()), outputs);
    for (int i = 0; i < GetItemCount(); ++i)
    {
        const IIOConfiguration& configuration = GetItemConfiguration(GetItem(i));
        // Branch outputs are shared by all branches, so they need the widest channel count of any
        // member. With 2 channels outside and a branch of 6, this is 6, while m_sum keeps the 2
        // outputs.
        m_maxChannels = std::max({m_maxChannels, InputsOf(configuration), OutputsOf(configuration)});
    }
    const int length = setup.maxBlockSize < 0 ? 256 : setup.maxBlockSize;
    SizeStreams(m_branchOutputs, m_maxChannels, length);
    SizeStreams(m_sum, outputs, length);
    SizeStreams(m_discarded, outputs, length);
    m_summingInputs.GetEntries().SetCount(m_maxChannels);

    if (static_cast<int>(m_commands.size()) != GetItemCount())
    {
        DeleteCommands();
        m_commands.assign(static_cast<std::size_t>(GetItemCount()), nullptr);
        for (int i = 0; i < GetItemCount(); ++i)
        {
            // The summing filter's slot stays null so that an index means the same member in
            // m_commands and in the item list, which RunBlock relies on.
            if (IsBranch(i))
            {
                m_commands[static_cast<std::size_t>(i)] = CreateProcessCommand(i);
            }
        }
    }
    // Every line holds the largest compensation the branches need with the
    // latencies their set-up gave them, and on every channel a branch may
    // write, so that blocks never grow them.
    const int maxDelay = GetBranchLatency();
    for (int i = 0; i < GetItemCount(); ++i)
    {
        if (CFilterProcessCommand* command = m_commands[static_cast<std::size_t>(i)])
        {
            command->Prepare(maxDelay, m_maxChannels);
        }
        if (IsBranch(i) && GetItem(i).bypassManager)
        {
            // A bypassed branch has to fall silent: passing its dry input would add an extra copy
            // of the input to the sum.
            GetItem(i).bypassManager->SetBypassToSilence(true);
        }
    }
    processed = false;
}

void CFilterParallelizer::Process(const ProcessContext& context)
{
    processed = true;
    RunBlock(context, false);
}

bool CFilterParallelizer::ProcessSilence(const ProcessContext& context)
{
    if (!NeedsProcessing(context))
    {
        // Both property sets are applied although no audio runs, the later one last, so the filter
        // ends the block with current values.
        if (context.variations != nullptr)
        {
            SetInputProperties(*context.variations->GetCurrent());
            SetInputProperties(*context.variations->GetNext());
        }
        if (context.outputs != nullptr)
        {
            SilenceAudioStreams(*context.outputs, context.samples);
        }
        return false;
    }
    // RunBlock only ever raises this flag on a silent block, so it has to start out false.
    processed = false;
    RunBlock(context, true);
    return processed;
}

void CFilterParallelizer::RunBlock(const ProcessContext& context, bool silent)
{
    const int n = context.samples;
    SetStreamsLength(m_branchOutputs, n);
    SetStreamsLength(m_sum, n);
    SetStreamsLength(m_discarded, n);
    // m_sum is added to branch by branch, so it alone must start from silence.
    SilenceAudioStreams(m_sum, n);

    const bool summing = GetSummingFilter() != nullptr;
    if (summing)
    {
        // The summing filter is run once on a default-constructed context before any branch
        // reaches it. With 3 branches it is therefore called 4 times per block.
        const ProcessContext start;
        if (silent)
        {
            GetItem(m_summingIndex).ProcessItemSilence(start);
        }
        else
        {
            GetItem(m_summingIndex).ProcessItem(start);
        }
    }
    // Read again for each block, so a branch whose latency has changed since Setup is taken into
    // account.
    const int compensation = GetBranchLatency();
    for (CFilterProcessCommand* command : m_commands)
    {
        if (command != nullptr)
        {
            command->compensation = compensation;
            command->silent = silent;
            command->context = &context;
        }
    }
    for (int j = 0; j < static_cast<int>(m_commands.size()); ++j)
    {
        CFilterProcessCommand* command = m_commands[static_cast<std::size_t>(j)];
        if (command == nullptr)
        {
            continue;
        }
        // With an external runner, Execute is not called here and the loop only collects the
        // command's outputs and its produced flag.
        if (!HasExternalBranchRunner())
        {
            command->Execute();
        }
        const bool active = IsBranchActive(j);
        if (summing)
        {
            // Called for idle branches too; SumBranch sends their result elsewhere.
            SumBranch(context, *command, active, silent);
        }
        else if (active && (!silent || command->produced))
        {
            AddAudioStreams(command->GetOutputs(), m_sum, n);
        }
        // Has to follow SumBranch, which can set produced when the summing filter itself sounds on
        // a silent branch.
        if (silent)
        {
            processed = processed || command->produced;
        }
    }
    if (context.outputs != nullptr)
    {
        // Writing any earlier could change what later branches read if the caller uses the same
        // streams for input and output.
        CopyAudioStreamsOrSilence(m_sum, *context.outputs, n);
    }
}

void CFilterParallelizer::SumBranch(const ProcessContext& context, CFilterProcessCommand& command,
                                    bool active, bool silent)
{
    CFilterItem& summer = GetItem(m_summingIndex);
    const int inputs = InputsOf(GetItemConfiguration(summer));
    const CAudioStreamsMapper& outputs = command.GetOutputs();
    const int shared = std::min(inputs, outputs.GetCount());
    m_silentSummingInputs.SetCount(inputs);
    m_silentSummingInputs.GetStream().length = context.samples;
    m_summingInputs.GetEntries().SetCount(inputs);
    using Entry = Containers::TConstVectorMapper<IAudioStream>::Entry;
    // Every input starts as silence and the shared ones are then replaced. With 4 summing inputs
    // and 2 branch outputs, inputs 0 and 1 carry the branch and 2 and 3 stay silent; surplus
    // branch outputs are left out.
    for (int i = 0; i < inputs; ++i)
    {
        m_summingInputs.GetEntries()[i] = Entry{&m_silentSummingInputs, i};
    }
    for (int i = 0; i < shared; ++i)
    {
        const CAudioStreamsMapper::CDataMapItem& entry = outputs.GetEntries().GetData()[i];
        m_summingInputs.GetEntries()[i] = Entry{entry.list, entry.index};
    }

    ProcessContext sum = context;
    sum.inputs = &m_summingInputs;
    // m_sum is not cleared between branches, so the summing filter finds the sum so far in it. For
    // an idle branch the filter still runs, but its output lands in m_discarded, which is not read
    // here.
    sum.outputs = active ? &m_sum : &m_discarded;
    sum.variations = nullptr;
    // The changes are split anew for each branch because the scratch values are released at the
    // end of every call.
    if (context.variations != nullptr && summer.SplitVariations(*context.variations, GetScratchVariations()))
    {
        sum.variations = &GetScratchVariations();
    }
    // On a silent block a branch that produced sound needs a normal run. Otherwise the summing
    // filter gets silence, and its answer becomes the branch's produced flag.
    if (!silent || command.produced)
    {
        summer.ProcessItem(sum);
    }
    else
    {
        command.produced = summer.ProcessItemSilence(sum);
    }
    if (context.variations != nullptr)
    {
        GetScratchVariations().ReleaseValues();
    }
}
} // namespace Orvik::Audio::DSP
