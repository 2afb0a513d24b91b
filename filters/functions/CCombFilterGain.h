#pragma once

#include "filters/functions/CCombFilterFrequencyResponse.h"

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Audio::DSP::Functions
{
// The magnitude response of a feed-forward comb filter over frequency in Hz:
// |dry + wet e^(-i 2 pi f delay / rate)|.
class CCombFilterGain : public CCombFilterFrequencyResponse
{
public:
    CCombFilterGain() = default;
    CCombFilterGain(const CCombFilterGain& other) = default;
    CCombFilterGain& operator=(const CCombFilterGain& other) = default;

    double Evaluate(double frequency) const override;
    Math::IFunction* Clone() const override;
    const char* GetTypeId() const override;
};
} // namespace Orvik::Audio::DSP::Functions

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::DSP::Functions::CCombFilterGain>
{
    static constexpr const char* Id = "{79A2BB67-F753-4ab1-AB12-B4F6B41116AD}";
};
} // namespace Orvik::Runtime
