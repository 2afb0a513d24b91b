/*
 * Maps the widget's inactive state to a picture index for the linear meter template it derives
 * from.
 */
#pragma once

#include "skin/widgets/InactiveWidget.h"
#include "skin/widgets/TGUISkinParamLinearMeterGraphics.h"

namespace Orvik::DataModel::GUIWidgets
{
// The linear meter's pictures: index 0 while disabled, 1 otherwise.
class CGUIImageParamLinearMeterGraphics
    : public TGUISkinParamLinearMeterGraphics<InactiveWidget::EStateValue, InactiveWidget::kStateCount>
{
public:
    CGUIImageParamLinearMeterGraphics(Controls::IParamViewer& viewer,
                                      Core::TIConstValue<InactiveWidget::EStateValue>& state)
        : TGUISkinParamLinearMeterGraphics(viewer, state)
    {
        // Called here and not in the base constructor, where a virtual call could not yet reach
        // this class's StateToIndex.
        Start();
    }

protected:
    int StateToIndex(InactiveWidget::EStateValue state) const override
    {
        return state == InactiveWidget::kDisabled ? 0 : 1;
    }
};
} // namespace Orvik::DataModel::GUIWidgets
