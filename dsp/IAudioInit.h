#pragma once

#include "dsp/CAudioInitSetup.h"

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Audio::DSP
{
// Offered by values (custom property values, hosted plug-ins) that prepare
// themselves for a new audio configuration.
class IAudioInit
{
public:
    virtual void Init(const CAudioInitSetup& setup) = 0;
    virtual ~IAudioInit() = default;
};
} // namespace Orvik::Audio::DSP

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::DSP::IAudioInit>
{
    static constexpr const char* Name = "IAudioInit";
    static constexpr const char* Id = "{8A9E5CCD-CA2F-4624-9AB6-BFC70768FEBE}";
};
} // namespace Orvik::Runtime
