#pragma once

#include "dsp/IAudioStream.h"
#include "dsp/ProcessContext.h"
#include "dsp/TCircularBuffer.h"

#include "foundation/containers/IVector.h"

#include <vector>

namespace Orvik::Audio::DSP
{
// A set of per-channel delay lines, each delaying its stream by a whole
// number of samples. The lines are sized by Prepare when their owner is set
// up; delays within that size then never allocate. A delay change keeps the
// stored history, so the output continues from it.
class CDelayLines
{
public:
    explicit CDelayLines(int channels = 0);

    // Keeps the first min(n, count) channels with their rings and delays and
    // appends new channels (delay 0) up to n.
    void SetChannelCount(int n);
    int GetChannelCount() const { return static_cast<int>(m_channels.size()); }
    // Zeroes every ring (one known to hold only zeros is not touched).
    void Reset();
    // Sizes the rings for delays up to maxDelay on channels channels (a
    // negative count keeps the present one), then resets. A ring larger than
    // maxDelay needs is remade at that size; every ring's pages are written
    // when it is made.
    void Prepare(int maxDelay, int channels);
    // Grows every ring smaller than delay; a ring that grows is cleared.
    void EnsureCapacity(int delay);
    // Sets every channel's delay (negative counts as 0), growing the rings
    // when needed.
    void SetDelay(int delay);
    // Sets one channel's delay without growing its ring; an index beyond the
    // channels is ignored.
    void SetChannelDelay(int channel, int delay);
    int GetChannelDelay(int channel) const { return m_channels[channel].delay; }
    int GetMaxDelay() const { return m_maxDelay; }
    // The samples one channel's ring is allocated with (a power of two).
    int GetRingSize(int channel) const { return m_channels[channel].ring.size; }

    // Delays inputs into outputs over n samples; they may be the same streams.
    // Without inputs, silence is pushed through instead. Outputs beyond the
    // channels given an input are marked silent.
    void Process(const Containers::IConstVector<IAudioStream>* inputs,
                 Containers::IVector<IAudioStream>* outputs, int n);
    // Pushes n samples of silence through the lines into outputs. True while
    // delayed signal may still be coming out: for the blocks that cover the
    // first (largest delay) samples of silence.
    bool ProcessSilent(Containers::IVector<IAudioStream>* outputs, int n);
    // Stores n input samples in the lines without producing output.
    void Write(const Containers::IConstVector<IAudioStream>* inputs, int n);

    // The same on a block's inputs, outputs and length.
    void Process(const ProcessContext& context) { Process(context.inputs, context.outputs, context.samples); }
    bool ProcessSilent(const ProcessContext& context)
    {
        return ProcessSilent(context.outputs, context.samples);
    }
    void Write(const ProcessContext& context) { Write(context.inputs, context.samples); }

private:
    struct CChannel
    {
        Core::TCircularBuffer<float> ring{0};
        int delay = 0;
        // The ring is known to hold only zeros.
        bool cleared = true;
    };

    static void ClearChannel(CChannel& channel);
    // The per-sample rule for one channel: input (null: zeros) through the
    // ring into output (null: dropped).
    static void DelayChannel(CChannel& channel, const IAudioStream* input, IAudioStream* output, int n);

    std::vector<CChannel> m_channels;
    int m_maxDelay = 0;
    // Samples of silence pushed through since input last arrived.
    int m_silentSamples = 0;
};
} // namespace Orvik::Audio::DSP
