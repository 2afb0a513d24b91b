#pragma once

#include "filters/functions/CBiquadFrequencyResponse.h"

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Audio::DSP::Functions
{
// The linear magnitude of the section; frequencies above half the rate read the value there.
class CBiquadGain : public CBiquadFrequencyResponse
{
public:
    double Evaluate(double frequency) const override;
    Math::IFunction* Clone() const override { return new CBiquadGain(*this); }
    const char* GetTypeId() const override;
};
} // namespace Orvik::Audio::DSP::Functions

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::DSP::Functions::CBiquadGain>
{
    static constexpr const char* Id = "{F5A5C4CC-51D6-49ec-A269-A3B2B1E8037E}";
};
} // namespace Orvik::Runtime
