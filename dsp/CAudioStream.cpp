/*
 * Implements a strided view on floats, where sample k lies at samples[offset + k * increment]. The
 * ownsSamples flag decides both what a copy does (duplicate or share) and whether the destructor
 * frees the buffer. The silent flag goes with the contents: setting it zeroes the viewed samples,
 * and asking for a writable pointer clears it.
 */
#include "dsp/CAudioStream.h"

#include <algorithm>

namespace Orvik::Audio::DSP
{
namespace
{
// Zeroes the length samples of a view: one value for increment 0.
void ZeroView(float* first, int length, int increment)
{
    if (first == nullptr || length <= 0)
    {
        return;
    }
    if (increment == 0)
    {
        *first = 0.0f;
    }
    else if (increment == 1)
    {
        std::fill_n(first, length, 0.0f);
    }
    else
    {
        for (int k = 0; k < length; ++k)
        {
            first[static_cast<long>(k) * increment] = 0.0f;
        }
    }
}
} // namespace

CAudioStream::CAudioStream(float* samples, int length, int offset, int increment, bool ownsSamples)
    : samples(samples), offset(offset), length(length), increment(increment), ownsSamples(ownsSamples),
      silent(false)
{
}

CAudioStream::CAudioStream(const CAudioStream& other)
    : IAudioStream(), samples(other.samples), offset(other.offset), length(other.length),
      increment(other.increment), ownsSamples(other.ownsSamples), silent(other.silent)
{
    if (!other.ownsSamples)
    {
        return;
    }
    // Drops the source's pointer first: if nothing is copied below, two owners would otherwise
    // delete one buffer.
    samples = nullptr;
    // Counted from the buffer's start, so the copied offset stays valid: offset 0, increment 2 and
    // length 4 give 8 floats.
    const long count = other.offset + static_cast<long>(other.increment) * other.length;
    if (other.GetConstSamples() != nullptr && count > 0)
    {
        samples = new float[count];
        std::copy_n(other.samples, count, samples);
    }
}

CAudioStream::~CAudioStream()
{
    if (ownsSamples)
    {
        delete[] samples;
    }
    samples = nullptr;
    offset = 0;
    length = 0;
    increment = 1;
    ownsSamples = false;
    silent = false;
}

float* CAudioStream::GetSamples()
{
    // The caller may write sound through the pointer, so the flag can no longer be relied on.
    silent = false;
    return samples != nullptr ? samples + offset : nullptr;
}

const float* CAudioStream::GetConstSamples() const
{
    return samples != nullptr ? samples + offset : nullptr;
}

void CAudioStream::SetSilent(bool value)
{
    if (value == silent)
    {
        return;
    }
    silent = value;
    if (value)
    {
        ZeroView(samples != nullptr ? samples + offset : nullptr, length, increment);
    }
}
} // namespace Orvik::Audio::DSP
