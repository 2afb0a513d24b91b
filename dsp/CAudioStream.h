#pragma once

#include "dsp/IAudioStream.h"

namespace Orvik::Audio::DSP
{
// A view on floats that somebody else allocated, or that it owns. Its fields
// are read and written directly by the code that wraps buffers. An owning
// view starts at offset 0 and its buffer holds increment * length floats; of
// an interleaved block, the channel at offset 0 owns the whole block.
class CAudioStream : public virtual IAudioStream
{
public:
    CAudioStream(float* samples = nullptr, int length = 0, int offset = 0, int increment = 1,
                 bool ownsSamples = false);
    // An owning source is duplicated into a buffer of the copy's own
    // (offset + increment * length floats); a view is copied sharing the buffer.
    CAudioStream(const CAudioStream& other);
    CAudioStream& operator=(const CAudioStream&) = delete;
    ~CAudioStream() override;

    float* GetSamples() override;
    const float* GetConstSamples() const override;
    int GetLength() const override { return length; }
    int GetIncrement() const override { return increment; }
    bool IsSilent() const override { return silent; }
    // Setting the flag zeroes the viewed samples; clearing it leaves them.
    void SetSilent(bool value) override;

    float* samples;
    int offset;
    int length;
    int increment;
    bool ownsSamples;
    bool silent;
};
} // namespace Orvik::Audio::DSP
