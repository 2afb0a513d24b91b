#include "filters/FiltersRegistration.h"

#include "filters/functions/CBiquadGain.h"
#include "filters/functions/CBiquadPhaseShift.h"
#include "filters/functions/CCombFilterGain.h"
#include "filters/functions/CFilterCascadeGainResponse.h"
#include "filters/functions/CMonoQuadGain.h"
#include "filters/functions/CMonoQuadPhaseShift.h"

#include "foundation/runtime/TStaticFactory.h"

namespace Orvik::Audio::DSP::Filters
{
void RegisterFilterClasses()
{
    // The filters themselves are built directly by their owners (the product
    // graph and the equalizer); the functions they publish as curves are
    // stored by class and so registered here.
    Runtime::TStaticFactory<Functions::CCombFilterGain, Math::IFunction>::Register();
    Runtime::TStaticFactory<Functions::CBiquadGain, Math::IFunction>::Register();
    Runtime::TStaticFactory<Functions::CBiquadPhaseShift, Math::IFunction>::Register();
    Runtime::TStaticFactory<Functions::CMonoQuadGain, Math::IFunction>::Register();
    Runtime::TStaticFactory<Functions::CMonoQuadPhaseShift, Math::IFunction>::Register();
    Runtime::TStaticFactory<Functions::CFilterCascadeGainResponse, Math::IFunction>::Register();
}
} // namespace Orvik::Audio::DSP::Filters
