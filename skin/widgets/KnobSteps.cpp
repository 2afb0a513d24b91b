/*
 * Derives step sizes on a 0 to 1 position scale from a control's counts and fine factor.
 */
#include "skin/widgets/KnobSteps.h"

#include "skin/widgets/controls/IParamControl.h"

namespace Orvik::DataModel::GUIWidgets
{
double FineScale(const Controls::IParamControl& control)
{
    const int factor = control.GetFineFactor();
    return control.IsFineMode() && factor > 0 ? 1.0 / factor : 1.0;
}

double StepSize(const Controls::IParamControl& control, double pixelRange)
{
    const double visible = control.GetVisiblePositionsCount();
    // Five visible positions give 1 / 4 = 0.25; one gives 0, avoiding a division by zero.
    if (visible > 0.0)
        return visible > 1.0 ? 1.0 / (visible - 1.0) : 0.0;
    return pixelRange != 0.0 ? FineScale(control) / pixelRange : 0.0;
}
} // namespace Orvik::DataModel::GUIWidgets
