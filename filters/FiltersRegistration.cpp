#include "filters/FiltersRegistration.h"

namespace Orvik::Audio::DSP::Filters
{
void RegisterFilterClasses()
{
    // The filters are built directly by their owners (the product graph and
    // the equalizer); storable filter classes register here as they arrive.
}
} // namespace Orvik::Audio::DSP::Filters
