/*
 * Copies, mixes, silences, fades, compares and measures audio seen through strided views, where an
 * increment of 0 means that one value stands for the whole stream. The functions on single streams
 * or channels do the work, and those on lists pair the channels and skip null entries. Copying and
 * silencing set the silent flag instead of writing samples when they cover the whole destination.
 * Fades take the ramp by reference and write it back, so that a fade can continue over successive
 * blocks. The interleave queries work on addresses alone and read no samples.
 */
#include "dsp/AudioStreamOperations.h"

#include "dsp/FlushDenormal.h"

#include "math/IBaseFunction.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace Orvik::Audio::DSP
{
namespace
{
const float kZero = 0.0f;

// A stream's samples for reading: a missing buffer reads as zeros.
struct CReader
{
    explicit CReader(const IAudioStream* stream)
    {
        if (stream != nullptr && stream->GetConstSamples() != nullptr)
        {
            samples = stream->GetConstSamples();
            increment = stream->GetIncrement();
        }
    }
    float operator[](std::ptrdiff_t k) const { return samples[k * increment]; }

    // The defaults stand for endless silence: with an increment of 0, every index, even a negative
    // one, lands on kZero.
    const float* samples = &kZero;
    std::ptrdiff_t increment = 0;
};

// The index is a ptrdiff_t so that the product with the increment is not computed in int. With
// increment 0 every k names the same sample.
float& SampleAt(float* samples, std::ptrdiff_t k, int increment)
{
    return samples[k * increment];
}

// Zeroes the first n samples (one value for increment 0).
void ZeroSamples(float* samples, int n, int increment)
{
    // This branch writes without looking at n, so callers must rule out an empty range first, as
    // SilenceAudioStream and ClearAudioStream do.
    if (increment == 0)
    {
        *samples = 0.0f;
    }
    else if (increment == 1)
    {
        std::fill_n(samples, n, 0.0f);
    }
    else
    {
        for (int k = 0; k < n; ++k)
        {
            SampleAt(samples, k, increment) = 0.0f;
        }
    }
}

// The clamp makes a fade end on exactly 0 or 1: a ramp of 0.9 with step 0.25 becomes 1.0, not
// 1.15. A negative step runs down to 0 in the same way.
float Advance(float ramp, float step)
{
    return std::max(std::min(ramp + step, 1.0f), 0.0f);
}

// Exact comparison is enough because Advance clamps to these very values. A fade that has not yet
// left its starting end also counts as not ramping.
bool IsRamping(float ramp)
{
    return ramp != 0.0f && ramp != 1.0f;
}

// One channel of a cross-fade; a missing source reads silence. Returns the
// ramp after n samples.
float CrossFadeChannel(const IAudioStream* a, const IAudioStream* b, IAudioStream& destination, int n,
                       float ramp, float step)
{
    const CReader first(a);
    const CReader second(b);
    float* output = destination.GetSamples();
    const int increment = destination.GetIncrement();
    for (int k = 0; k < n; ++k)
    {
        // Without a buffer the ramp still advances, so the returned value does not depend on
        // whether this channel could be written.
        if (output != nullptr)
        {
            // Both sources are read at k before the output is written there, so the destination
            // may be the same view as either of them. With a = 1, b = 0, ramp 0 and step 0.25,
            // four samples become 1, 0.75, 0.5 and 0.25, and the ramp ends at 1.
            const float x = first[k];
            SampleAt(output, k, increment) = FlushDenormal(x + (second[k] - x) * ramp);
        }
        ramp = Advance(ramp, step);
    }
    return ramp;
}

// One channel of a gain ramp; walks backwards from each stream's last sample
// when fromEnd is set. Returns the ramp after n samples.
float GainRampChannel(const IAudioStream* source, IAudioStream& destination, int n, float ramp, float step,
                      const Math::IBaseFunction* shape, bool fromEnd)
{
    const CReader input(source);
    float* output = destination.GetSamples();
    const int increment = destination.GetIncrement();
    // Each side counts back from its own last sample, so streams of different lengths line up at
    // their ends: with lengths 8 and 4, sample 7 goes to sample 3. When walking backwards, n must
    // not exceed either length. A missing source may start at 0, because its reader ignores the
    // index.
    const std::ptrdiff_t sourceLast = source != nullptr ? source->GetLength() - 1 : 0;
    const std::ptrdiff_t destinationLast = destination.GetLength() - 1;
    for (int k = 0; k < n; ++k)
    {
        float gain = ramp;
        if (shape != nullptr)
        {
            // The shape bends only the gain. The ramp itself stays linear, and it alone decides
            // when the fade is over.
            gain = FlushDenormal(static_cast<float>(shape->Evaluate(ramp)));
        }
        if (output != nullptr)
        {
            // Walking from the end with ramp 0 and step 0.25 gives the last sample gain 0, the one
            // before it 0.25 and the next 0.5, which is heard as a fade-out.
            const std::ptrdiff_t from = fromEnd ? sourceLast - k : k;
            const std::ptrdiff_t to = fromEnd ? destinationLast - k : k;
            SampleAt(output, to, increment) = FlushDenormal(gain * input[from]);
        }
        ramp = Advance(ramp, step);
    }
    return ramp;
}

bool GainRamp(const AudioStreamList& source, WritableAudioStreamList& destination, int n, float& ramp,
              float step, const Math::IBaseFunction* shape, bool fromEnd)
{
    // The caller's ramp is replaced only after the loop. Updating it inside would start the second
    // channel where the first one ended. If there is no destination channel to process, the ramp
    // stays as it was.
    float last = ramp;
    const int sources = source.GetCount();
    for (int i = 0; i < destination.GetCount(); ++i)
    {
        IAudioStream* output = destination.GetAt(i);
        if (output != nullptr)
        {
            last = GainRampChannel(i < sources ? source.GetAt(i) : nullptr, *output, n, ramp, step, shape,
                                   fromEnd);
        }
    }
    ramp = last;
    return IsRamping(ramp);
}

// Offset in floats of pointer from base (both viewing one buffer when the
// layout is interleaved); compared as integers since they may not.
std::int64_t FloatOffset(const float* pointer, const float* base)
{
    // The unsigned subtraction wraps when pointer lies below base, and the cast turns that into a
    // negative distance: 8 bytes below gives -2 floats.
    const auto difference = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(pointer) -
                                                      reinterpret_cast<std::uintptr_t>(base));
    return difference / static_cast<std::int64_t>(sizeof(float));
}

// A candidate layout: the lowest sample address, the largest increment taken as the channel count,
// and the longest length. It proves nothing by itself; GetInterleavedBuffer checks the streams
// against it.
struct CInterleavedLayout
{
    const float* base = nullptr;
    int channels = 0;
    int length = 0;
};

CInterleavedLayout FindInterleavedBase(const AudioStreamList& streams)
{
    CInterleavedLayout layout;
    for (int i = 0; i < streams.GetCount(); ++i)
    {
        const IAudioStream* stream = streams.GetAt(i);
        const float* samples = stream != nullptr ? stream->GetConstSamples() : nullptr;
        if (samples == nullptr)
        {
            // A later stream can set the base again, so a non-null base does not mean that every
            // stream has samples. GetInterleavedBuffer therefore tests each one again.
            layout.base = nullptr;
        }
        else if (layout.base == nullptr ||
                 reinterpret_cast<std::uintptr_t>(samples) < reinterpret_cast<std::uintptr_t>(layout.base))
        {
            layout.base = samples;
        }
        if (stream != nullptr)
        {
            layout.channels = std::max(layout.channels, stream->GetIncrement());
            layout.length = std::max(layout.length, stream->GetLength());
        }
    }
    return layout;
}
} // namespace

void CopyAudioStream(const IAudioStream& source, IAudioStream& destination, int n)
{
    if (&source == &destination)
    {
        return;
    }
    // Two stream objects can view the same samples with the same stride, and then there is nothing
    // to move.
    if (source.GetConstSamples() == destination.GetConstSamples() &&
        source.GetIncrement() == destination.GetIncrement())
    {
        return;
    }
    // The flag speaks for a whole stream, so n must match the destination's length exactly, and
    // the source must be silent over all n samples. A shorter copy has to write its zeros, or the
    // rest of the destination would be lost.
    if (n <= source.GetLength() && n == destination.GetLength() && source.IsSilent())
    {
        destination.SetSilent(true);
        return;
    }
    const CReader input(&source);
    float* output = destination.GetSamples();
    const int increment = destination.GetIncrement();
    if (output == nullptr || (output == input.samples && increment == input.increment))
    {
        return;
    }
    // A constant destination takes the source's first sample; the general loop would leave it with
    // the last one.
    if (increment == 0)
    {
        if (n >= 1)
        {
            *output = input[0];
        }
        return;
    }
    if (increment == 1 && input.increment == 1)
    {
        std::copy_n(input.samples, std::max(n, 0), output);
        return;
    }
    // This loop also spreads a constant or missing source over the destination, since with an
    // increment of 0 each k reads the same value.
    for (int k = 0; k < n; ++k)
    {
        SampleAt(output, k, increment) = input[k];
    }
}

void CopyAudioStreams(const AudioStreamList& source, WritableAudioStreamList& destination, int n)
{
    const int count = std::min(source.GetCount(), destination.GetCount());
    if (count < 1)
    {
        return;
    }
    for (int i = 0; i < destination.GetCount(); ++i)
    {
        // The index sticks at the last paired source: two sources into four destinations are read
        // as 0, 1, 1, 1.
        const IAudioStream* input = source.GetAt(std::min(i, count - 1));
        IAudioStream* output = destination.GetAt(i);
        if (input != nullptr && output != nullptr)
        {
            CopyAudioStream(*input, *output, n);
        }
    }
}

void CopyAudioStreamsOrSilence(const AudioStreamList& source, WritableAudioStreamList& destination, int n)
{
    const int count = std::min(source.GetCount(), destination.GetCount());
    for (int i = 0; i < destination.GetCount(); ++i)
    {
        IAudioStream* output = destination.GetAt(i);
        if (output == nullptr)
        {
            continue;
        }
        if (i < count)
        {
            const IAudioStream* input = source.GetAt(i);
            // A null source within the paired range leaves its destination untouched; only
            // destinations past that range are silenced.
            if (input != nullptr)
            {
                CopyAudioStream(*input, *output, n);
            }
        }
        else
        {
            SilenceAudioStream(*output, n);
        }
    }
}

void AddAudioStream(const IAudioStream& source, IAudioStream& destination, int n)
{
    // These tests go through GetConstSamples, so a call that adds nothing returns before it asks
    // the destination for writable samples.
    if (source.IsSilent() || n < 1 || source.GetConstSamples() == nullptr ||
        destination.GetConstSamples() == nullptr)
    {
        return;
    }
    const float* input = source.GetConstSamples();
    const int inputIncrement = source.GetIncrement();
    float* output = destination.GetSamples();
    const int increment = destination.GetIncrement();
    if (inputIncrement == 1 && increment == 1)
    {
        int k = 0;
        // Four sums per vector where no sum reads what an earlier one wrote:
        // the same buffer, or two that do not overlap.
        const auto in = reinterpret_cast<std::uintptr_t>(input);
        // If the output starts one sample after the input, output[0] is also input[1], and the
        // sample-by-sample loop reads it after it was changed. A vector would load the old value
        // and give another result, so partly overlapping ranges stay out of the vector loop.
        const auto out = reinterpret_cast<std::uintptr_t>(output);
        const std::uintptr_t bytes = static_cast<std::uintptr_t>(n) * sizeof(float);
        if (in == out || in + bytes <= out || out + bytes <= in)
        {
            for (; k + 4 <= n; k += 4)
            {
                _mm_storeu_ps(output + k, _mm_add_ps(_mm_loadu_ps(output + k), _mm_loadu_ps(input + k)));
            }
        }
        // Finishes what the vectors left: for n = 10 they cover samples 0 to 7 and this loop adds
        // 8 and 9. For partly overlapping buffers it does all the work from k = 0.
        for (; k < n; ++k)
        {
            output[k] += input[k];
        }
        return;
    }
    // A constant destination accumulates every source sample into its value.
    for (int k = 0; k < n; ++k)
    {
        SampleAt(output, k, increment) += input[static_cast<std::ptrdiff_t>(k) * inputIncrement];
    }
}

void AddAudioStreams(const AudioStreamList& source, WritableAudioStreamList& destination, int n)
{
    const int count = std::min(source.GetCount(), destination.GetCount());
    if (n < 1 || count < 1)
    {
        return;
    }
    for (int i = 0; i < destination.GetCount(); ++i)
    {
        const IAudioStream* input = source.GetAt(std::min(i, count - 1));
        IAudioStream* output = destination.GetAt(i);
        if (input != nullptr && output != nullptr)
        {
            AddAudioStream(*input, *output, n);
        }
    }
}

void SilenceAudioStream(IAudioStream& stream, int n)
{
    // Only an exact match may use the flag. With n = 100 on a stream of 512, the other 412 samples
    // must survive, so zeros are written instead.
    if (n == stream.GetLength())
    {
        stream.SetSilent(true);
        return;
    }
    if (n < 1)
    {
        return;
    }
    float* samples = stream.GetSamples();
    if (samples != nullptr)
    {
        ZeroSamples(samples, n, stream.GetIncrement());
    }
}

void SilenceAudioStreams(WritableAudioStreamList& streams, int n)
{
    for (int i = 0; i < streams.GetCount(); ++i)
    {
        if (IAudioStream* stream = streams.GetAt(i))
        {
            SilenceAudioStream(*stream, n);
        }
    }
}

void ClearAudioStream(IAudioStream& stream)
{
    float* samples = stream.GetSamples();
    if (samples != nullptr && stream.GetLength() > 0)
    {
        ZeroSamples(samples, stream.GetLength(), stream.GetIncrement());
    }
    // The flag is set after the zeros are written, and also for a stream that has no samples or no
    // length.
    stream.SetSilent(true);
}

void ClearAudioStreams(WritableAudioStreamList& streams)
{
    for (int i = 0; i < streams.GetCount(); ++i)
    {
        if (IAudioStream* stream = streams.GetAt(i))
        {
            ClearAudioStream(*stream);
        }
    }
}

bool CrossFadeAudioStream(const IAudioStream& a, const IAudioStream& b, IAudioStream& destination, int n,
                          float& ramp, float step)
{
    ramp = CrossFadeChannel(&a, &b, destination, n, ramp, step);
    return IsRamping(ramp);
}

bool CrossFadeAudioStreams(const AudioStreamList& a, const AudioStreamList& b,
                           WritableAudioStreamList& destination, int n, float& ramp, float step,
                           int channelLimit)
{
    int channels = destination.GetCount();
    // A negative limit means no limit. A limit of 0 processes no channel, so the ramp comes back
    // unchanged and the fade does not advance.
    if (channelLimit >= 0 && channelLimit < channels)
    {
        channels = channelLimit;
    }
    float last = ramp;
    for (int i = 0; i < channels; ++i)
    {
        if (IAudioStream* output = destination.GetAt(i))
        {
            // Every channel receives the original ramp, which keeps the channels in step; the last
            // one processed supplies the value written back.
            last = CrossFadeChannel(i < a.GetCount() ? a.GetAt(i) : nullptr,
                                    i < b.GetCount() ? b.GetAt(i) : nullptr, *output, n, ramp, step);
        }
    }
    ramp = last;
    return IsRamping(ramp);
}

bool ApplyGainRamp(const AudioStreamList& source, WritableAudioStreamList& destination, int n, float& ramp,
                   float step, const Math::IBaseFunction* shape)
{
    return GainRamp(source, destination, n, ramp, step, shape, false);
}

bool ApplyGainRampFromEnd(const AudioStreamList& source, WritableAudioStreamList& destination, int n,
                          float& ramp, float step, const Math::IBaseFunction* shape)
{
    return GainRamp(source, destination, n, ramp, step, shape, true);
}

std::int64_t ZeroNonFiniteSamples(float* samples, std::int64_t count)
{
    std::int64_t zeroed = 0;
    // A null pointer or a count below 1 ends the loop at once, and the answer is 0.
    for (std::int64_t k = 0; samples != nullptr && k < count; ++k)
    {
        if (!std::isfinite(samples[k]))
        {
            samples[k] = 0.0f;
            ++zeroed;
        }
    }
    return zeroed;
}

bool AudioStreamEqual(const IAudioStream& a, const IAudioStream& b, std::int64_t n)
{
    const std::int64_t lengthA = a.GetLength();
    const std::int64_t lengthB = b.GetLength();
    if (n < 0)
    {
        n = std::max(lengthA, lengthB);
    }
    // For lengths 4 and 6, a negative n becomes 6, which only one stream reaches, so they differ.
    // With n = 4 both reach it and four samples are compared.
    if ((lengthA >= n) != (lengthB >= n))
    {
        return false;
    }
    n = std::min({n, lengthA, lengthB});
    const float* samplesA = a.GetConstSamples();
    const float* samplesB = b.GetConstSamples();
    const std::ptrdiff_t incrementA = a.GetIncrement();
    const std::ptrdiff_t incrementB = b.GetIncrement();
    // The same address and stride mean the same samples, so nothing needs to be read.
    if (samplesA == samplesB && incrementA == incrementB)
    {
        return true;
    }
    if (samplesA == nullptr || samplesB == nullptr || n <= 0)
    {
        return true;
    }
    for (std::int64_t k = 0; k < n; ++k)
    {
        const float x = samplesA[k * incrementA];
        const float y = samplesB[k * incrementB];
        // An unordered pair (NaN) counts as equal.
        if (x < y || x > y)
        {
            return false;
        }
    }
    return true;
}

bool AudioStreamsEqual(const AudioStreamList& a, const AudioStreamList& b, std::int64_t n)
{
    if (a.GetCount() != b.GetCount())
    {
        return false;
    }
    for (int i = 0; i < a.GetCount(); ++i)
    {
        const IAudioStream* first = a.GetAt(i);
        const IAudioStream* second = b.GetAt(i);
        if (first == nullptr || second == nullptr)
        {
            // A null entry matches only another null at the same index.
            if (first != second)
            {
                return false;
            }
            continue;
        }
        if (!AudioStreamEqual(*first, *second, n))
        {
            return false;
        }
    }
    return true;
}

bool AreAudioStreamsSilent(const AudioStreamList& streams)
{
    for (int i = 0; i < streams.GetCount(); ++i)
    {
        const IAudioStream* stream = streams.GetAt(i);
        if (stream != nullptr && !stream->IsSilent())
        {
            return false;
        }
    }
    return true;
}

bool AreAudioStreamsBelowThreshold(const AudioStreamList& streams, float threshold)
{
    for (int i = 0; i < streams.GetCount(); ++i)
    {
        const IAudioStream* stream = streams.GetAt(i);
        if (stream == nullptr || stream->IsSilent() || stream->GetConstSamples() == nullptr)
        {
            continue;
        }
        const float* samples = stream->GetConstSamples();
        const int length = stream->GetLength();
        const std::ptrdiff_t increment = stream->GetIncrement();
        if (increment == 0)
        {
            // The negated test also rejects a constant NaN, which is not below any threshold. A
            // NaN in a varying stream passes the test further down, because it does not compare
            // greater.
            if (length > 0 && !(std::fabs(*samples) < threshold))
            {
                return false;
            }
            continue;
        }
        for (int k = 0; k < length; ++k)
        {
            if (std::fabs(samples[k * increment]) > threshold)
            {
                return false;
            }
        }
    }
    return true;
}

int GetAudioStreamActiveLength(const IAudioStream& stream, float threshold)
{
    const int length = stream.GetLength();
    const float* samples = stream.GetConstSamples();
    if (stream.IsSilent() || length <= 0 || samples == nullptr)
    {
        return 0;
    }
    const std::ptrdiff_t increment = stream.GetIncrement();
    if (increment == 0)
    {
        return std::fabs(*samples) < threshold ? 0 : length;
    }
    // Searching from the end lets the first hit decide: for 0, 0.5, 0.2, 0 and threshold 0.1,
    // index 3 fails, index 2 passes and the length is 3.
    for (int k = length - 1; k >= 0; --k)
    {
        if (std::fabs(samples[k * increment]) > threshold)
        {
            return k + 1;
        }
    }
    return 0;
}

int GetAudioStreamsActiveLength(const AudioStreamList& streams, float threshold)
{
    int active = 0;
    for (int i = 0; i < streams.GetCount(); ++i)
    {
        if (const IAudioStream* stream = streams.GetAt(i))
        {
            // The longest channel decides, so cutting the list to this length drops no sample
            // above the threshold from a varying stream.
            active = std::max(active, GetAudioStreamActiveLength(*stream, threshold));
        }
    }
    return active;
}

const float* GetInterleavedBuffer(const AudioStreamList& streams, std::int64_t* span)
{
    const CInterleavedLayout layout = FindInterleavedBase(streams);
    if (layout.base == nullptr)
    {
        return nullptr;
    }
    std::int64_t largestOffset = 0;
    for (int i = 0; i < streams.GetCount(); ++i)
    {
        const IAudioStream* stream = streams.GetAt(i);
        const float* samples = stream != nullptr ? stream->GetConstSamples() : nullptr;
        if (samples == nullptr)
        {
            return nullptr;
        }
        const std::int64_t offset = FloatOffset(samples, layout.base);
        // In a stereo buffer the offsets are 0 and 1, both below the increment of 2. Separate
        // buffers with increment 1 fail, as the higher one lies at least one float away. A list of
        // constant streams only also fails, since its channel count is 0.
        if (offset < 0 || offset >= layout.channels)
        {
            return nullptr;
        }
        largestOffset = std::max(largestOffset, offset);
    }
    // The span ends at the last sample viewed: two channels of 512 frames give 1 + 1 + 2 * 511 =
    // 1024 floats, while channel 0 alone with increment 2 gives 1023. On failure the caller's span
    // is not written.
    if (span != nullptr)
    {
        *span = largestOffset + 1 + static_cast<std::int64_t>(layout.channels) * (layout.length - 1);
    }
    return layout.base;
}

int GetInterleavedChannelOffset(const AudioStreamList& streams, int index)
{
    if (index >= streams.GetCount() || index < 0)
    {
        return -1;
    }
    const float* base = GetInterleavedBuffer(streams);
    if (base == nullptr)
    {
        return -1;
    }
    // The entry can be dereferenced here because a non-null base means that GetInterleavedBuffer
    // found samples in every stream of the list.
    const std::int64_t offset = FloatOffset(streams.GetAt(index)->GetConstSamples(), base);
    return offset >= 0 && offset < FindInterleavedBase(streams).channels ? static_cast<int>(offset) : -1;
}
} // namespace Orvik::Audio::DSP
