#pragma once

#include <functional>

namespace Orvik::TestSupport
{
// For benchmark programs that print their figures. Linking this replaces
// the program's global operator new and delete, to follow the live heap.

// Runs the phase and prints one line: its wall time, its user and system
// CPU, the page faults it took (fresh memory costs more than the work on it)
// and the peak heap it took above what was live at its start.
void MeasurePhase(const char* phase, const std::function<void()>& run);

// The process's peak resident size in MiB.
double PeakResidentMiB();
} // namespace Orvik::TestSupport
