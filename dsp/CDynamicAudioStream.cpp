/*
 * Pairs a sample buffer with a silent flag: raising the flag zeroes the buffer, and asking for
 * writable samples lowers it, since the caller may then write sound.
 */
#include "dsp/CDynamicAudioStream.h"

#include <algorithm>

namespace Orvik::Audio::DSP
{
CDynamicAudioStream& CDynamicAudioStream::operator=(const CDynamicAudioStream& other)
{
    samples = other.samples;
    silent = other.silent;
    return *this;
}

float* CDynamicAudioStream::GetSamples()
{
    silent = false;
    return samples.GetData();
}

void CDynamicAudioStream::SetSilent(bool value)
{
    if (value == silent)
    {
        return;
    }
    silent = value;
    ClearSamples();
}

void CDynamicAudioStream::SetLength(int n, bool shrink)
{
    if (n > samples.GetCount())
    {
        SetSilent(false);
    }
    samples.SetSize(n, shrink);
}

void CDynamicAudioStream::ClearSamples()
{
    if (samples.GetData() != nullptr)
    {
        // Covers the whole capacity, not just the current length, so slots beyond it hold zeros
        // too.
        std::fill_n(samples.GetData(), samples.GetCapacity(), 0.0f);
    }
}
} // namespace Orvik::Audio::DSP
