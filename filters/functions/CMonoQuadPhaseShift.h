#pragma once

#include "filters/functions/CMonoQuadFrequencyResponse.h"

#include "foundation/runtime/TTypeIdentity.h"

namespace Orvik::Audio::DSP::Functions
{
// The phase of the first-order section in turns; 0 above half the rate.
class CMonoQuadPhaseShift : public CMonoQuadFrequencyResponse
{
public:
    double Evaluate(double frequency) const override;
    Math::IFunction* Clone() const override { return new CMonoQuadPhaseShift(*this); }
    const char* GetTypeId() const override;
};
} // namespace Orvik::Audio::DSP::Functions

namespace Orvik::Runtime
{
template <> struct TTypeIdentity<Audio::DSP::Functions::CMonoQuadPhaseShift>
{
    static constexpr const char* Id = "{48B0C70A-D795-4688-B588-A030C7283963}";
};
} // namespace Orvik::Runtime
