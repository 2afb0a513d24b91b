#pragma once

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Audio::DSP
{
// A value that follows the processing sample rate: its owner tells it the
// rate whenever the rate changes.
class ISampleRate
{
public:
    virtual void SetSampleRate(double rate) = 0;
    virtual double GetSampleRate() const = 0;
    virtual ~ISampleRate() = default;
};
} // namespace Orvik::Audio::DSP

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::DSP::ISampleRate>
{
    static constexpr const char* Name = "ISampleRate";
    static constexpr const char* Id = "{574C8AD2-6323-4f69-8F26-2E156B5F914C}";
};
} // namespace Orvik::Runtime
