#pragma once

#include "dsp/CAggregateFilter.h"
#include "dsp/CAudioStreamsMapper.h"
#include "dsp/CDelayLines.h"
#include "dsp/CDynamicAudioStreams.h"
#include "dsp/CEmptyStreams.h"

#include "foundation/containers/TConstVectorMapper.h"
#include "foundation/core/ICommand.h"

#include <vector>

namespace Orvik::Audio::DSP
{
// An aggregate whose items are parallel branches: every branch gets the same
// input block, the branch outputs are delayed to line up with the branch of
// largest latency and summed, either by adding them or by one item chosen as
// the summing filter. A summing filter gets, in every block, one call with an
// empty context to start the block, then one call per branch with that
// branch's aligned outputs as its inputs.
//
// Branches run one after another on the thread that calls Process and share
// one scratch stream set; each branch's output is consumed before the next
// branch runs. Stream sets, mappers, commands and delay lines are sized by
// Setup, so blocks within the set-up size allocate nothing.
class CFilterParallelizer : public CAggregateFilter
{
public:
    // Feeds one branch with the parallelizer's inputs, runs it and delays its
    // outputs by the block's compensation minus the branch's own latency.
    class CFilterProcessCommand : public virtual Core::ICommand
    {
    public:
        CFilterProcessCommand(CFilterItem& item, CFilterPropertiesVariations& variationsTarget,
                              CDynamicAudioStreams& scratch);
        CFilterProcessCommand(const CFilterProcessCommand&) = delete;
        CFilterProcessCommand& operator=(const CFilterProcessCommand&) = delete;

        // Set-up: delay lines for delays up to maxDelay on channels channels
        // (cleared), mapper entries for the member's current channel counts.
        void Prepare(int maxDelay, int channels);
        void Execute() override;
        // The branch's delayed outputs of the last block.
        CAudioStreamsMapper& GetOutputs() { return m_outputMapper; }

        // The largest branch latency of the block, in samples.
        int compensation = 0;
        // The block comes from ProcessSilence.
        bool silent = false;
        // The parent's block; nothing runs without one.
        const ProcessContext* context = nullptr;
        // The branch computed real output in this block.
        bool produced = false;

    private:
        using InputMapper = Containers::TConstVectorMapper<IAudioStream>;

        void MapInputs(const ProcessContext& parent, int count);
        void MapOutputs(int count, int samples);

        CFilterItem* m_item;
        CDelayLines m_delayLines{1};
        CFilterPropertiesVariations* m_variationsTarget;
        CDynamicAudioStreams* m_scratch;
        InputMapper m_inputMapper;
        CAudioStreamsMapper m_outputMapper;
        // What input entries beyond the parent's inputs read.
        CEmptyStreams m_silentInputs;
    };

    explicit CFilterParallelizer(int count);
    // The aggregate's deep copy with the same summing index; commands and
    // streams are built by the copy's own Setup.
    CFilterParallelizer(const CFilterParallelizer& other);
    CFilterParallelizer& operator=(const CFilterParallelizer&) = delete;
    ~CFilterParallelizer() override;

    // Adds the summing filter as an item and returns its index (-1 when it
    // cannot be added). The summing item is not a branch.
    int SetSummingFilter(IFilter* filter, bool owned);
    int GetSummingIndex() const { return m_summingIndex; }
    // True for the block-start call a summing filter receives.
    static bool IsEmptyContext(const ProcessContext& context);

    IFilter* Clone() const override { return new CFilterParallelizer(*this); }
    void Setup(double sampleRate, const ProcessingSetup& setup) override;
    int GetTailSize() const override;
    int GetLatency() const override;
    void Process(const ProcessContext& context) override;
    bool ProcessSilence(const ProcessContext& context) override;
    bool HandlesBypass() const override { return false; }

protected:
    virtual CFilterProcessCommand* CreateProcessCommand(int index);
    // True when something else has executed the branch commands of the block
    // before their outputs are used.
    virtual bool HasExternalBranchRunner() const { return false; }
    // False when the item's bypass manager is idle.
    virtual bool IsBranchActive(int index) const;

private:
    bool IsBranch(int index) const;
    // The summing filter, or null when the summing index designates no member.
    IFilter* GetSummingFilter() const;
    // The largest latency among the branch members.
    int GetBranchLatency() const;
    void DeleteCommands();
    // One block of Process (silent false) or of a processing ProcessSilence.
    void RunBlock(const ProcessContext& context, bool silent);
    // Hands one branch's outputs to the summing filter.
    void SumBranch(const ProcessContext& context, CFilterProcessCommand& command, bool active, bool silent);

    int m_summingIndex = -1;
    std::vector<CFilterProcessCommand*> m_commands;
    CDynamicAudioStreams m_branchOutputs;
    CDynamicAudioStreams m_sum;
    // Where the summing filter writes for an inactive branch; never read.
    CDynamicAudioStreams m_discarded;
    Containers::TConstVectorMapper<IAudioStream> m_summingInputs;
    // What summing inputs beyond the branch's outputs read.
    CEmptyStreams m_silentSummingInputs;
    int m_maxChannels = 0;
};
} // namespace Orvik::Audio::DSP
