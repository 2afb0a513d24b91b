#include "filters/FiltersRegistration.h"

#include "filters/functions/CCombFilterGain.h"

#include "foundation/runtime/TStaticFactory.h"

namespace Orvik::Audio::DSP::Filters
{
void RegisterFilterClasses()
{
    // The filters themselves are built directly by their owners (the product
    // graph and the equalizer); the functions they publish as curves are
    // stored by class and so registered here.
    Runtime::TStaticFactory<Functions::CCombFilterGain, Math::IFunction>::Register();
}
} // namespace Orvik::Audio::DSP::Filters
