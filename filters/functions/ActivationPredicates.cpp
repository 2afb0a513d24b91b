/*
 * Tests a parameter value against zero.
 */
#include "filters/functions/ActivationPredicates.h"

namespace Orvik::Audio::DSP::Functions
{
bool IsNonZero(double value)
{
    // NaN fails both comparisons, whereas value != 0.0 would accept it.
    return value < 0.0 || value > 0.0;
}
} // namespace Orvik::Audio::DSP::Functions
