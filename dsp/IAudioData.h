#pragma once

#include "dsp/IAudioStream.h"

#include "foundation/containers/IVector.h"
#include "foundation/runtime/TTypeIdentity.h"

#include <cstdint>

namespace Orvik::Audio::DSP
{
// A block of decoded audio held in memory: a sample rate, a number of sample
// frames and one stream of 32-bit floats per channel, each as long as the
// frame count. It is not changed once shared.
class IAudioData
{
public:
    // Hertz; 0 when unknown.
    virtual double GetSampleRate() const = 0;
    virtual std::uint64_t GetSamplesCount() const = 0;
    virtual const Containers::IConstVector<IAudioStream>& GetChannels() const = 0;
    virtual Containers::IVector<IAudioStream>& GetChannels() = 0;
    virtual ~IAudioData() = default;
};
} // namespace Orvik::Audio::DSP

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::DSP::IAudioData>
{
    static constexpr const char* Name = "IAudioData";
    static constexpr const char* Id = "{629F8BB5-C3C2-4F6E-8C12-F93F8A275F4F}";
};
} // namespace Orvik::Runtime
