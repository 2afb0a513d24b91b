#pragma once

#include "filters/functions/CBiquadFrequencyResponse.h"

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Audio::DSP::Functions
{
// The phase of the section in turns (numerator angle less denominator angle, each in [0, 1)); 0 above half
// the rate.
class CBiquadPhaseShift : public CBiquadFrequencyResponse
{
public:
    double Evaluate(double frequency) const override;
    Math::IFunction* Clone() const override { return new CBiquadPhaseShift(*this); }
    const char* GetTypeId() const override;
};
} // namespace Orvik::Audio::DSP::Functions

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::DSP::Functions::CBiquadPhaseShift>
{
    static constexpr const char* Id = "{EAC674E4-4C25-46bd-8D83-F9BB83604BA7}";
};
} // namespace Orvik::Runtime
