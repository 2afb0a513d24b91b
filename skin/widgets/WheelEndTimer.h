#pragma once

#include "system/ITimerProvider.h"

namespace Orvik::DataModel::GUIWidgets
{
// Wheel steps closer together than the end delay form one gesture: a step
// starts the timer whose check ends the gesture, unless one is pending.
// Armed tells the check that it may end the gesture at its next tick.
inline void StartWheelEndTimer(System::ITimerProvider* timers, int endDelay, Core::ICommand& check,
                               bool& pending, bool& armed)
{
    if (endDelay != 0 && timers != nullptr && !pending)
    {
        pending = timers->StartTimer(endDelay, &check);
        armed = true;
    }
    else
        armed = false;
}
} // namespace Orvik::DataModel::GUIWidgets
