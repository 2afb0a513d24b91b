#pragma once

#include "filters/functions/CMonoQuadFrequencyResponse.h"

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Audio::DSP::Functions
{
// The linear magnitude of the first-order section; frequencies above half the rate read the value there.
class CMonoQuadGain : public CMonoQuadFrequencyResponse
{
public:
    double Evaluate(double frequency) const override;
    Math::IFunction* Clone() const override { return new CMonoQuadGain(*this); }
    const char* GetTypeId() const override;
};
} // namespace Orvik::Audio::DSP::Functions

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::DSP::Functions::CMonoQuadGain>
{
    static constexpr const char* Id = "{6B11EF2E-A2FC-461f-8775-5CAA554B2F35}";
};
} // namespace Orvik::Runtime
