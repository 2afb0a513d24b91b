#pragma once

#include "skin/widgets/controls/IParamControl.h"

#include "foundation/core/CDestroyGuard.h"

#include <initializer_list>

namespace Orvik::DataModel::GUIWidgets
{
// Runs the step on each control in turn and stops as soon as a step
// destroyed the widget that owns the guard (a listener of the parameter may).
inline void RunOnControls(Core::CDestroyGuard& guard,
                          std::initializer_list<Controls::IParamControl*> controls,
                          void (*step)(Controls::IParamControl&))
{
    const Core::CDestroyGuard::Scope alive(guard);
    for (Controls::IParamControl* control : controls)
    {
        step(*control);
        if (alive.Destroyed())
            return;
    }
}

// Steps for RunOnControls.
namespace ControlSteps
{
inline void BeginCapture(Controls::IParamControl& control)
{
    control.BeginCapture();
}
inline void ResetToDefault(Controls::IParamControl& control)
{
    control.ResetToDefault();
}
inline void EndCapture(Controls::IParamControl& control)
{
    control.EndCapture();
}
inline void FineModeOn(Controls::IParamControl& control)
{
    control.SetFineMode(true);
}
inline void FineModeOff(Controls::IParamControl& control)
{
    control.SetFineMode(false);
}
} // namespace ControlSteps
} // namespace Orvik::DataModel::GUIWidgets
