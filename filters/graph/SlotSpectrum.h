#pragma once

#include "math/CFunctionsComposition.h"
#include "math/TFunctionsOperation.h"

namespace Orvik::Audio::DSP::Filters
{
class CCombFilter;
class CConvolver;
class CSimpleEQ;
} // namespace Orvik::Audio::DSP::Filters

namespace PluginsFilters
{
// What the product graph keeps of one impulse-response slot to publish its
// "Spectrum" curve: the slot's filters (owned by the graph), the product of
// their responses and that product in dB, which is the curve's value.
struct SlotSpectrum
{
    Orvik::Audio::DSP::Filters::CConvolver* convolver = nullptr;
    Orvik::Audio::DSP::Filters::CSimpleEQ* equalizer = nullptr;
    Orvik::Audio::DSP::Filters::CCombFilter* comb = nullptr;
    // Built without operands; the graph points them at the filters' curves.
    Orvik::Math::CProductOperation product;
    Orvik::Math::CFunctionsComposition composition;
    int curveIndex = -1;
};
} // namespace PluginsFilters
