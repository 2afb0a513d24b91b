#include "filters/FiltersRegistration.h"

#include "filters/functions/CBiquadGain.h"
#include "filters/functions/CBiquadPhaseShift.h"
#include "filters/functions/CFilterCascadeGainResponse.h"
#include "filters/functions/CMonoQuadGain.h"
#include "filters/functions/CMonoQuadPhaseShift.h"

#include "foundation/runtime/TStaticFactory.h"

namespace Orvik::Audio::DSP::Filters
{
void RegisterFilterClasses()
{
    // Filter response functions, stored as curve values.
    Runtime::TStaticFactory<Functions::CBiquadGain, Math::IFunction>::Register();
    Runtime::TStaticFactory<Functions::CBiquadPhaseShift, Math::IFunction>::Register();
    Runtime::TStaticFactory<Functions::CMonoQuadGain, Math::IFunction>::Register();
    Runtime::TStaticFactory<Functions::CMonoQuadPhaseShift, Math::IFunction>::Register();
    Runtime::TStaticFactory<Functions::CFilterCascadeGainResponse, Math::IFunction>::Register();
}
} // namespace Orvik::Audio::DSP::Filters
