/*
 * Converts watch ticks and millisecond settings into the seconds and point counts of the histories
 * over time.
 */
#include "datamodel/derived/OverTimeSampling.h"

#include <climits>
#include <cmath>
#include <cstdint>

namespace Orvik::DataModel::Objects
{
double SampleTime(const System::CPreciseCPUWatch& watch)
{
    const std::int64_t milliTicks = watch.GetElapsedTicks() * 1000;
    const double seconds =
        static_cast<double>(milliTicks) / static_cast<double>(watch.GetFrequency()) * 0.001;
    return static_cast<double>(static_cast<float>(seconds));
}

double HistorySeconds(int milliseconds)
{
    return static_cast<double>(static_cast<float>(milliseconds) * 0.001f);
}

unsigned HistoryPoints(double seconds, double period)
{
    // 10 s at a period of 30 ms gives 10000 / 30, cut to 333 whole samples.
    const double points = std::trunc(std::trunc(seconds * 1000.0) / period);
    // Written negated so that NaN also gives 0.
    if (!(points > 0.0))
    {
        return 0;
    }
    return points < static_cast<double>(UINT_MAX) ? static_cast<unsigned>(points) : UINT_MAX;
}
} // namespace Orvik::DataModel::Objects
