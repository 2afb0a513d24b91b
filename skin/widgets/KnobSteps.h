#pragma once

namespace Orvik::DataModel::Controls
{
class IParamControl;
}

namespace Orvik::DataModel::GUIWidgets
{
// The drag resolution: 1, or 1 / fine factor while the control is in fine mode.
double FineScale(const Controls::IParamControl& control);

// The position change of one wheel or key step: one visible position, or
// one pixel of drag (scaled by the fine scale) on a continuous control. A
// control with a single visible position, or a pixel range of 0 on a
// continuous one, does not move.
double StepSize(const Controls::IParamControl& control, double pixelRange);
} // namespace Orvik::DataModel::GUIWidgets
