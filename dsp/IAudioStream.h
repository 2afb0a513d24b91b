#pragma once

namespace Orvik::Audio::DSP
{
// One channel of 32-bit float samples as filters pass it to each other.
// Sample k lies at k * GetIncrement() floats from sample 0: increment 1 is a
// plain buffer, c one channel of a buffer interleaved with c channels, 0 one
// value repeated for every sample. A silent stream reads as zeros and
// consumers may skip it.
class IAudioStream
{
public:
    // Writable sample 0; clears the silent flag since the caller is about to
    // write real content. Readers use GetConstSamples.
    virtual float* GetSamples() = 0;
    // Sample 0 for reading; leaves the silent flag alone.
    virtual const float* GetConstSamples() const = 0;
    virtual int GetLength() const = 0;
    virtual int GetIncrement() const = 0;
    virtual bool IsSilent() const = 0;
    virtual void SetSilent(bool silent) = 0;
    virtual ~IAudioStream() = default;
};
} // namespace Orvik::Audio::DSP
