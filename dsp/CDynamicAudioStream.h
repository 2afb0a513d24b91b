#pragma once

#include "dsp/IAudioStream.h"

#include "foundation/core/CStepGrowthStrategy.h"
#include "foundation/core/TDynamicVector.h"
#include "foundation/core/TMemoryCopier.h"

namespace Orvik::Audio::DSP
{
// A stream that owns a growable buffer (increment 1). Owners size it with
// SetLength when they are set up; processing then only reads and writes.
class CDynamicAudioStream : public virtual IAudioStream
{
public:
    using Samples = Core::TDynamicVector<float, Core::CStepGrowthStrategy, Core::TMemoryCopier>;

    CDynamicAudioStream() = default;
    CDynamicAudioStream(const CDynamicAudioStream& other) = default;
    // Copies the samples and the silent flag.
    CDynamicAudioStream& operator=(const CDynamicAudioStream& other);

    float* GetSamples() override;
    const float* GetConstSamples() const override { return samples.GetData(); }
    int GetLength() const override { return samples.GetCount(); }
    int GetIncrement() const override { return 1; }
    bool IsSilent() const override { return silent; }
    // A change of the flag, in either direction, zeroes the whole buffer.
    void SetSilent(bool value) override;

    // Growing first clears the silent flag (so a silent stream grows from
    // zeros); samples past the old length are undefined until written. The
    // storage shrinks only with shrink set and n below capacity - 1.
    void SetLength(int n, bool shrink = false);
    // Zeroes the whole buffer; the flag stays.
    void ClearSamples();

    Samples samples;
    bool silent = false;
};
} // namespace Orvik::Audio::DSP
