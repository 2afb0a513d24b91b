#pragma once

#include "skin/widgets/KnobSteps.h"
#include "skin/widgets/controls/IParamControl.h"

namespace Orvik::DataModel::GUIWidgets
{
// One wheel or key step of a pad's axis: one position of a discrete
// parameter (of its fine positions in fine mode; nothing with a single
// position), else one pixel of the axis's range scaled by the fine mode
// (nothing without a range).
inline double PadStep(const Controls::IParamControl& control, double pixelRange)
{
    const int count = control.GetPositionsCount();
    if (count > 0)
        return count > 1 ? 1.0 / (count - 1) : 0.0;
    return pixelRange != 0.0 ? FineScale(control) / pixelRange : 0.0;
}
} // namespace Orvik::DataModel::GUIWidgets
