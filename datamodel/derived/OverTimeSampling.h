#pragma once

#include "system/CPreciseCPUWatch.h"

namespace Orvik::DataModel::Objects
{
// The time of a sample of the histories over time: seconds since the watch
// started, rounded to single precision.
double SampleTime(const System::CPreciseCPUWatch& watch);

// The history length in seconds for a length in milliseconds, computed in
// single precision.
double HistorySeconds(int milliseconds);

// The number of samples a history of that many seconds holds at the period
// (ms, at least 1), bounded to what a ring can be asked for.
unsigned HistoryPoints(double seconds, double period);
} // namespace Orvik::DataModel::Objects
