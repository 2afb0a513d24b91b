/*
 * Converts a decay rate into a per-step factor: x = 0.5 gives 2 steps and a coefficient of about
 * 0.316.
 */
#include "filters/SetupDecay.h"

#include <cmath>
#include <numbers>

namespace Orvik::Audio::DSP::Filters
{
void SetupDecay(DecayRecord& record, int count, double x)
{
    record.count = count;
    record.steps = x != 0.0 ? static_cast<int>(1.0 / x) : 0;
    record.coefficient = x != 0.0 ? std::exp(-std::numbers::ln10 * x) : 1.0;
    record.state = 0.0;
}
} // namespace Orvik::Audio::DSP::Filters
