/*
 * Computes cosines and sines only for the first half of each table and mirrors them into the
 * second half through cos(pi/2 - x) = sin x, so that partners agree to the bit.
 */
#include "filters/fftconvolver/RealDftTables.h"

#include <cmath>
#include <numbers>

namespace Orvik::Audio::DSP::Algorithm::RealDft
{
void BuildTables(std::size_t n, double* tables)
{
    const std::size_t twiddleCount = n / 8;
    const double twiddleStep = 2.0 * std::numbers::pi / static_cast<double>(n / 2);
    for (std::size_t t = 0; 2 * t <= twiddleCount; ++t)
    {
        const double c = std::cos(twiddleStep * static_cast<double>(t));
        const double s = std::sin(twiddleStep * static_cast<double>(t));
        // For n = 4 twiddleCount is 0 yet the loop runs once, and this test stops it from writing.
        if (t < twiddleCount)
        {
            tables[2 * t] = c;
            tables[2 * t + 1] = s;
        }
        // Entry 0 would mirror past the end, and the middle is its own partner: with n = 32, t = 1
        // also fills entry 3, while t = 2 is written once.
        if (t != 0 && 2 * t != twiddleCount)
        {
            tables[2 * (twiddleCount - t)] = s;
            tables[2 * (twiddleCount - t) + 1] = c;
        }
    }

    double* cosines = tables + n / 4;
    const std::size_t cosineCount = n / 4;
    const double cosineStep = 2.0 * std::numbers::pi / static_cast<double>(n);
    for (std::size_t k = 0; 2 * k <= cosineCount; ++k)
    {
        const double c = 0.5 * std::cos(cosineStep * static_cast<double>(k));
        const double s = 0.5 * std::sin(cosineStep * static_cast<double>(k));
        if (k < cosineCount)
        {
            cosines[k] = c;
        }
        if (k != 0 && 2 * k != cosineCount)
        {
            cosines[cosineCount - k] = s;
        }
    }
}
} // namespace Orvik::Audio::DSP::Algorithm::RealDft
